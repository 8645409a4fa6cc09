# Helpers of the tests that steer the game by its HUDDUMP trace. Needs lib.sh, and GAME, APPDATA
# and DUMP set by the test.
# dump_has REGEX: the trace holds a line matching REGEX.
dump_has() { grep -qE -- "$1" "$DUMP" 2>/dev/null; }
# wait_dump REGEX: waits until the trace holds a line matching REGEX.
wait_dump() {
  local re=$1 end=$((SECONDS + QM_WAIT))
  while ((SECONDS < end)); do
    dump_has "$re" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for '$re'"
    sleep 0.05
  done
  echo "--- $DUMP"; cat "$DUMP" 2>/dev/null
  fail "the HUD never showed '$re'"
}
# press KEY REGEX: one key, then waits for its effect (keys pressed in one frame would count once).
press() { xdotool key "$1"; wait_dump "$2"; }
# first_input CMD REGEX: the first input after the window took the focus can be lost while the
# focus settles: give it ten seconds (many frames) to show, then send it once more.
first_input() {
  local cmd=$1 re=$2 end=$((SECONDS + 10))
  $cmd
  while ((SECONDS < end)); do dump_has "$re" && return 0; sleep 0.05; done
  echo "the first input showed nothing in 10 s; sending it again"
  $cmd
  wait_dump "$re"
}

run_game() {
  rm -f "$DUMP"
  # The pointer waits off the window: one left over an item picks that item when the window opens.
  xdotool mousemove 1599 899
  start_bg "$GAME/stdout.txt" env -C / SHOTWH=1280x720 LOCALAPPDATA="$APPDATA" HUDDUMP="$DUMP" "$GAME/quillmere" "$@"
  PID=$QM_PID
  QM_LOG="$GAME/quillmere.log"
  WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
  wait_dump '"QUILLMERE"'
  wait_for_focus "$WID" || fail "the window never took the focus"
  # The pointer rests in a corner of the canvas: left over an item it would pick that item.
  xdotool mousemove --window "$WID" 4 4
}


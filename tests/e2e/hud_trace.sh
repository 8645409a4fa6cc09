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
# send_and_wait CMD REGEX: runs CMD (a key or a click) and waits for its effect in the trace. Under
# a loaded machine an input now and then never reaches the game (seen with the first key after the
# focus, and once later): when nothing shows for ten seconds (many frames) it is sent once more. A
# second step that the first one did take would show as a wrong state and fail the test later.
send_and_wait() {
  local cmd=$1 re=$2 end=$((SECONDS + 10))
  $cmd
  while ((SECONDS < end)); do dump_has "$re" && return 0; sleep 0.05; done
  echo "'$cmd' showed nothing in 10 s; sending it again"
  $cmd
  wait_dump "$re"
}
# press KEY REGEX: one key, then its effect (keys pressed in one frame would count once).
press() { send_and_wait "xdotool key $1" "$2"; }
first_input() { send_and_wait "$@"; }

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


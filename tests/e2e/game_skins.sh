#!/usr/bin/env bash
# The game starts and draws frames whatever the visitor's skin file holds: an empty skin ("SKN1",
# no bones, no parts) gives an empty figure; a cut-off skin and a missing one give none, with the
# log saying so. The probe lighting comes up every time and no GPU error is logged.
# usage: game_skins.sh <program folder> <screenshot to keep>
. "$(dirname "$0")/lib.sh"
SRC=$1; SHOT=$2
for mode in empty cut missing; do
  echo "== $mode skin"
  GAME=$(private_game_dir "$SRC")
  # The program's assets, but a skin of this run's own.
  rm "$GAME/assets"; mkdir "$GAME/assets"
  for f in "$SRC"/assets/*; do [ "$(basename "$f")" = tall_man.skn ] || ln -s "$f" "$GAME/assets/"; done
  case $mode in
    empty) printf 'SKN1\0\0\0\0\0\0\0\0' >"$GAME/assets/tall_man.skn" ;;
    cut) head -c 5000 "$SRC/assets/tall_man.skn" >"$GAME/assets/tall_man.skn" ;;
    missing) ;;
  esac
  start_game "$GAME" SHOTWH=1280x720
  PID=$QM_PID
  WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere ($mode skin)"
  wait_for_good_frame "$WID" "$SHOT" "$QM_WAIT" "$PID"
  wmctrl -i -c "$WID" || fail "could not ask the window to close"
  wait_exit "$PID"; code=$EXIT_CODE
  echo "--- quillmere.log"; cat "$GAME/quillmere.log" 2>/dev/null
  [ "$code" = 0 ] || fail "exit code $code with the $mode skin"
  grep -q '^RT: [0-9]* meshes, [0-9]* static placements$' "$GAME/quillmere.log" || fail "no RT line ($mode skin)"
  ! grep -q '^gpu:' "$GAME/quillmere.log" || fail "a GPU error with the $mode skin"
  if [ "$mode" = empty ]; then
    ! grep -q 'tall_man.skn missing' "$GAME/quillmere.log" || fail "the empty skin counts as missing"
  else
    grep -q '^tall_man.skn missing$' "$GAME/quillmere.log" || fail "no missing-skin line ($mode skin)"
  fi
  [ "$mode" != cut ] || grep -q '^tall_man.skn refused: ' "$GAME/quillmere.log" || fail "no reason for the cut skin"
done
echo "PASS"

#!/usr/bin/env bash
# The game starts with SHOTWH=1280x720, its window "Quillmere" appears at that size, frames are
# presented (a screenshot is a real frame), the start-up writes the scene dump SCENEDUMP names
# (the built house, the same as the golden dump), and closing the window ends the program with 0.
# usage: game_window.sh <program folder> <screenshot to keep> [golden scene dump]
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOT=$2; GOLDEN=${3:-}
trap 'rm -rf "$GAME"' EXIT
(cd / && SHOTWH=1280x720 SCENEDUMP="$GAME/scene.txt" exec "$GAME/quillmere") >"$GAME/stdout.txt" 2>&1 &
PID=$!
WID=$(wait_window Quillmere 60) || { cat "$GAME/quillmere.log" 2>/dev/null; fail "no window named Quillmere"; }
geom=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geom" = "1280x720" ] || fail "window is $geom, not 1280x720"
sleep 3  # let a few frames be presented
import -window "$WID" "$SHOT" || fail "screenshot failed"
check_frame "$SHOT"
kill -0 "$PID" 2>/dev/null || fail "the game ended on its own"
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID" 30; code=$EXIT_CODE
echo "--- quillmere.log"; cat "$GAME/quillmere.log" 2>/dev/null
[ "$code" = 0 ] || fail "exit code $code after closing the window"
grep -q '^RT: [0-9]* meshes, [0-9]* static placements$' "$GAME/quillmere.log" || fail "no RT line in the log"
[ -s "$GAME/scene.txt" ] || fail "no scene dump"
if [ -n "$GOLDEN" ]; then
  cmp -s "$GAME/scene.txt" "$GOLDEN" || { diff "$GOLDEN" "$GAME/scene.txt" | head -20; fail "scene dump differs from $GOLDEN"; }
fi
echo "PASS"

#!/usr/bin/env bash
# The game starts with SHOTWH=1280x720, its window "Quillmere" appears at that size, frames are
# presented (a screenshot is a real frame), the start-up writes the scene dump SCENEDUMP names
# (the built house, the same as the golden dump), without a sound card it says once that it runs
# silent, and closing the window ends the program with 0.
# With --cold-cache the game runs with empty shader caches, as on a machine that never ran it.
# usage: game_window.sh [--cold-cache] <program folder> <screenshot to keep> [golden scene dump]
. "$(dirname "$0")/lib.sh"
ENVS=(SHOTWH=1280x720)
if [ "${1:-}" = --cold-cache ]; then
  shift
  CACHE=$(private_dir)
  ENVS+=(MESA_SHADER_CACHE_DIR="$CACHE/mesa" XDG_CACHE_HOME="$CACHE")
  echo "shader caches in the empty folder $CACHE"
fi
GAME=$(private_game_dir "$1"); SHOT=$2; GOLDEN=${3:-}
start_game "$GAME" "${ENVS[@]}" SCENEDUMP="$GAME/scene.txt"
PID=$QM_PID
WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
geom=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geom" = "1280x720" ] || fail "window is $geom, not 1280x720"
wait_for_good_frame "$WID" "$SHOT" "$QM_WAIT" "$PID"
kill -0 "$PID" 2>/dev/null || fail "the game ended on its own"
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID"; code=$EXIT_CODE
echo "--- quillmere.log"; cat "$GAME/quillmere.log" 2>/dev/null
[ "$code" = 0 ] || fail "exit code $code after closing the window"
grep -q '^RT: [0-9]* meshes, [0-9]* static placements$' "$GAME/quillmere.log" || fail "no RT line in the log"
# No sound card here: the game says so once and runs on silent.
[ "$(grep -c '^audio: no audio device; running silent$' "$GAME/quillmere.log")" = 1 ] ||
  fail "the log does not say once that the game runs silent"
[ -s "$GAME/scene.txt" ] || fail "no scene dump"
if [ -n "$GOLDEN" ]; then
  cmp -s "$GAME/scene.txt" "$GOLDEN" || { diff "$GOLDEN" "$GAME/scene.txt" | head -20; fail "scene dump differs from $GOLDEN"; }
fi
echo "PASS"

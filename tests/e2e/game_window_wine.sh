#!/usr/bin/env bash
# The Windows build of the game under Wine: quillmere.exe starts with SHOTWH=1280x720, its window
# "Quillmere" appears, a frame passes the frame check (Dawn's Vulkan back end on lavapipe through
# Wine's Vulkan), and closing the window ends the program with 0.
# usage: game_window_wine.sh <Windows program folder> <screenshot to keep>
# Needs WINEPREFIX (a prefix whose server the test script keeps running) and the wine64 loader.
. "$(dirname "$0")/lib.sh"
SRC=$1; SHOT=$2
WINE=${QM_WINE:-/usr/lib/wine/wine64}
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
GAME=$(private_dir)
for f in "$SRC"/quillmere.exe "$SRC"/*.dll; do cp -l "$f" "$GAME/" 2>/dev/null || cp "$f" "$GAME/"; done
# Wine's view of a symbolic link is its target's; real copies of the small data folders are safer.
for d in assets shaders music; do [ -e "$SRC/$d" ] && cp -rL "$SRC/$d" "$GAME/$d"; done
QM_LOG="$GAME/quillmere.log"
start_bg "$GAME/stdout.txt" env -C "$GAME" SHOTWH=1280x720 WINEDEBUG=-all "$WINE" "$GAME/quillmere.exe"
PID=$QM_PID
WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
wait_for_good_frame "$WID" "$SHOT" "$QM_WAIT" "$PID"
kill -0 "$PID" 2>/dev/null || fail "the game ended on its own"
grep -q '^GPU adapter: .* (Vulkan)$' "$GAME/quillmere.log" || fail "no Vulkan adapter line in the log"
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID"; code=$EXIT_CODE
echo "--- quillmere.log"; cat "$GAME/quillmere.log" 2>/dev/null
[ "$code" = 0 ] || fail "exit code $code after closing the window"
grep -q '^RT: [0-9]* meshes, [0-9]* static placements$' "$GAME/quillmere.log" || fail "no RT line in the log"
echo "PASS"

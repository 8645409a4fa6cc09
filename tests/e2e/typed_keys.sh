#!/usr/bin/env bash
# Keys typed through the real X server reach TypedText: the input probe opens a window through the
# game's window layer and prints the bytes it collects.
# usage: typed_keys.sh <input probe program>
. "$(dirname "$0")/lib.sh"
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
"$1" >"$OUT" 2>&1 &
PID=$!
WID=$(wait_window "Quillmere input probe" 30) || fail "no probe window"
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
sleep 0.5
xdotool type --delay 40 "hi there, 42!"
xdotool key BackSpace Return
wait_exit "$PID" 20; code=$EXIT_CODE
cat "$OUT"
[ "$code" = 0 ] || fail "probe exit code $code"
grep -qx 'TYPED hi there, 42!<8><13>' "$OUT" || fail "typed text did not arrive as expected"
echo "PASS"

#!/usr/bin/env bash
# Keys typed through the real X server reach TypedText: the input probe opens a window through the
# game's window layer and prints the bytes it collects.
# usage: typed_keys.sh <input probe program>
. "$(dirname "$0")/lib.sh"
OUT=$(private_dir)/out.txt
start_bg "$OUT" "$1"
PID=$QM_PID
WID=$(wait_window "Quillmere input probe" "$QM_WAIT" "$PID") || fail "no probe window"
wait_for_focus "$WID" || fail "the probe window never took the focus"
xdotool type --delay 40 "hi there, 42!"
xdotool key BackSpace Return
wait_exit "$PID"; code=$EXIT_CODE
cat "$OUT"
[ "$code" = 0 ] || fail "probe exit code $code"
grep -qx 'TYPED hi there, 42!<8><13>' "$OUT" || fail "typed text did not arrive as expected"
echo "PASS"

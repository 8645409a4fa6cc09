#!/usr/bin/env bash
# A command-line tool that hits a fatal failure prints the reason on standard error and exits 1
# at once, even with a display at hand: only the game shows a message box, and a box nobody
# clicks would hold the tool (and whatever runs it) for ever.
# usage: tool_fatal.sh <house_dump program>
. "$(dirname "$0")/lib.sh"
[ -n "${DISPLAY:-}" ] || fail "needs DISPLAY, to show that no box is opened"
DIR=$(private_dir)
mkdir -p "$DIR/assets"  # no models: the first one the house needs is missing
start_bg "$DIR/out.txt" "$1" "$DIR"
PID=$QM_PID
wait_exit "$PID"; code=$EXIT_CODE
cat "$DIR/out.txt"
[ "$code" = 1 ] || fail "exit code $code, not 1"
grep -q '^missing asset assets/.*\.mdl$' "$DIR/out.txt" || fail "the reason is not on standard error"
! group_alive "$PID" || fail "a process of the tool is left"
echo "PASS"

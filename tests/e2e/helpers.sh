#!/usr/bin/env bash
# The helpers' promise: a test that fails, times out or is stopped by a signal leaves no process it
# started and no folder behind. Each case runs an inner test (this script with --inner) whose
# program never shows a good frame, then checks its exit, its message, and that nothing of it is
# left. The inner waits are short on purpose: here the wait is meant to run out.
# usage: helpers.sh <input probe program>
if [ "${1:-}" = --inner ]; then
  mode=$2 note=$3 probe=$4
  . "$(dirname "$0")/lib.sh"
  echo "root $QM_ROOT" >>"$note"
  case $mode in
    no-window)  # a program (and a child of it) that never opens a window
      start_bg "$(private_dir)/out.txt" bash -c 'sleep 600 & sleep 600 & wait'
      echo "group $QM_PID" >>"$note"
      wait_window Quillmere 3 "$QM_PID" >/dev/null || fail "no window named Quillmere"
      ;;
    no-frame)  # a window that stays unpainted, and a child beside it
      start_bg "$(private_dir)/out.txt" bash -c '"$1" & sleep 600 & wait' _ "$probe"
      echo "group $QM_PID" >>"$note"
      WID=$(wait_window "Quillmere input probe" 60 "$QM_PID") || fail "no probe window"
      wait_for_good_frame "$WID" "$(private_dir)/shot.png" 4 "$QM_PID"
      ;;
    signal)  # stopped from outside while it waits
      start_bg "$(private_dir)/out.txt" bash -c 'sleep 600 & sleep 600 & wait'
      echo "group $QM_PID" >>"$note"
      wait_for_log_line "$QM_ROOT/never.log" '^never$' 600 "$QM_PID"
      ;;
  esac
  echo "inner test ended without failing"
  exit 0
fi

. "$(dirname "$0")/lib.sh"
PROBE=$1
WORK=$(private_dir)
for mode in no-window no-frame signal; do
  note="$WORK/$mode.note"; : >"$note"
  if [ "$mode" = signal ]; then
    bash "$0" --inner "$mode" "$note" "$PROBE" >"$WORK/$mode.out" 2>&1 &
    inner=$!
    wait_for_log_line "$note" '^group ' 60 "$inner" || fail "$mode: the inner test started nothing"
    kill -TERM "$inner"
    wait_exit "$inner" 60; code=$EXIT_CODE
  else
    bash "$0" --inner "$mode" "$note" "$PROBE" >"$WORK/$mode.out" 2>&1; code=$?
  fi
  echo "== $mode: exit $code"; cat "$WORK/$mode.out"
  pg=$(awk '/^group / {print $2}' "$note"); root=$(awk '/^root / {print $2}' "$note")
  [ -n "$pg" ] || fail "$mode: the inner test started nothing"
  QM_GROUPS+=("$pg")  # ended by this test's own trap should the helpers have missed it
  case $mode in
    no-window) [ "$code" = 1 ] && grep -q '^FAIL: no window named Quillmere' "$WORK/$mode.out" ||
                 fail "$mode: expected a failure for the missing window" ;;
    no-frame)  [ "$code" = 1 ] && grep -q '^FAIL: no good frame within 4s' "$WORK/$mode.out" ||
                 fail "$mode: expected a failure for the missing frame" ;;
    signal)    [ "$code" = 143 ] || fail "$mode: exit $code, not 143 after SIGTERM" ;;
  esac
  if group_alive "$pg"; then
    ps -e -o pid=,pgid=,args= | awk -v g="$pg" '$2 == g'
    fail "$mode: processes of the inner test are left"
  fi
  [ -e "$root" ] && fail "$mode: its folder $root is left"
done
echo "PASS"

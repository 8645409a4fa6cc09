#!/usr/bin/env bash
# With no usable Vulkan driver the game logs "No WebGPU device (Dawn / D3D12)." as its last line,
# shows the message box, and exits with code 1 once it is dismissed.
# usage: game_no_device.sh <program folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1")
trap 'rm -rf "$GAME"' EXIT
(cd / && SHOTWH=640x360 VK_DRIVER_FILES=/nonexistent/none.json VK_ICD_FILENAMES=/nonexistent/none.json \
   exec "$GAME/quillmere") >"$GAME/stdout.txt" 2>&1 &
PID=$!
# SDL's message box is not listed by xdotool search; xwininfo sees it.
MID=""
for _ in $(seq 600); do
  MID=$(xwininfo -root -tree 2>/dev/null | awk '/"Quillmere"/ && !/has no name/ {print $1}' | while read -r id; do
          # the game window is 640x360; the box is smaller
          g=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w"x"h}')
          [ "$g" != "640x360" ] && echo "$id"; done | head -1)
  [ -n "$MID" ] && break
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$MID" ] || { cat "$GAME/quillmere.log"; fail "no message box appeared"; }
sleep 0.5
xdotool windowfocus "$MID" 2>/dev/null; xdotool key --window "$MID" Return
wait_exit "$PID" 20; code=$EXIT_CODE
if [ "$code" = 124 ]; then fail "the message box was not dismissed"; fi
last=$(tail -n 1 "$GAME/quillmere.log")
echo "--- quillmere.log"; cat "$GAME/quillmere.log"
[ "$last" = "No WebGPU device (Dawn / D3D12)." ] || fail "last log line is '$last'"
[ "$code" = 1 ] || fail "exit code $code, not 1"
echo "PASS"

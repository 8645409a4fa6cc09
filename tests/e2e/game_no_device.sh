#!/usr/bin/env bash
# With no usable Vulkan driver the game logs "No WebGPU device (Dawn / D3D12)." as its last line,
# shows the message box, and exits with code 1 once it is dismissed.
# usage: game_no_device.sh <program folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1")
start_game "$GAME" SHOTWH=640x360 VK_DRIVER_FILES=/nonexistent/none.json VK_ICD_FILENAMES=/nonexistent/none.json
PID=$QM_PID
# the game window is 640x360; the box is another size
dismiss_message_box "$PID" Quillmere 640x360; code=$EXIT_CODE
last=$(tail -n 1 "$GAME/quillmere.log")
echo "--- quillmere.log"; cat "$GAME/quillmere.log"
[ "$last" = "No WebGPU device (Dawn / D3D12)." ] || fail "last log line is '$last'"
[ "$code" = 1 ] || fail "exit code $code, not 1"
echo "PASS"

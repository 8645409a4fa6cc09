#!/usr/bin/env bash
# A GPU that fails once the frames run (here: a truncated shader, which floods the device with
# errors) ends the game as a fatal failure does: the log says why, the message box is shown, and
# the exit code is 1, not the 0 of a window closed by the player.
# usage: game_gpu_failure.sh <program folder> <shader to truncate>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHADER=$2
rm "$GAME/shaders" && cp -r "$1/shaders" "$GAME/shaders"
head -c 200 "$1/shaders/$SHADER" >"$GAME/shaders/$SHADER"
start_game "$GAME" SHOTWH=640x360
PID=$QM_PID
dismiss_message_box "$PID" Quillmere 640x360; code=$EXIT_CODE
echo "--- quillmere.log"; cat "$GAME/quillmere.log"
[ "$code" = 1 ] || fail "exit code $code, not 1"
tail -n 1 "$GAME/quillmere.log" | grep -qx 'the frame loop stopped because the GPU failed' ||
  fail "the last log line does not say the GPU failed"
grep -qE '^render: .*stopping$' "$GAME/quillmere.log" || fail "the renderer did not say why it stopped"
echo "PASS"

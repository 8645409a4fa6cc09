#!/usr/bin/env bash
# A model the house needs that would split into millions of triangles (a few KB of 200 m
# triangles) is refused at start-up: the log says why, the message box is shown and the game exits
# with 1, instead of taking gigabytes and going on with a broken probe scene.
# usage: game_bad_model.sh <program folder>
. "$(dirname "$0")/lib.sh"
SRC=$1
GAME=$(private_game_dir "$SRC")
rm "$GAME/assets"; mkdir "$GAME/assets"
for f in "$SRC"/assets/*; do [ "$(basename "$f")" = ashtray_1.mdl ] || ln -s "$f" "$GAME/assets/"; done
# 20 submeshes without texture, each three triangles over five corners 200 m apart.
python3 - "$GAME/assets/ashtray_1.mdl" <<'PY'
import struct, sys
corners = [(-100, 0, -100), (100, 0, -100), (100, 0, 100), (-100, 0, 100), (0, 100, 0)]
sub = struct.pack('<III', 0, 0, 5) + b''.join(struct.pack('<8f', x, y, z, 0, 0, 0, 1, 0) for x, y, z in corners)
sub += struct.pack('<I9I', 9, 0, 1, 2, 0, 2, 3, 0, 1, 4)
open(sys.argv[1], 'wb').write(struct.pack('<I', 20) + sub * 20)
PY
start_game "$GAME" SHOTWH=640x360
PID=$QM_PID
dismiss_message_box "$PID" Quillmere 640x360; code=$EXIT_CODE
echo "--- quillmere.log"; cat "$GAME/quillmere.log"
[ "$code" = 1 ] || fail "exit code $code, not 1"
grep -q '^model assets/ashtray_1.mdl rejected: more than 262144 indices once its long edges are split' \
  "$GAME/quillmere.log" || fail "the log does not say why the model was refused"
echo "PASS"

#!/usr/bin/env bash
# A new game in the real game, steered by its HUDDUMP trace: Enter on the title starts the first
# night at the bedside (the pose line), the bed shows "Bed" before the visitor came, holding W
# walks the player away from the bedside, and Escape pauses the game, which then stands still.
# usage: director_walk.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"

start_game_at_title "$GAME" "$APPDATA" "$DUMP" SHOTWH=1280x720
enter_night "$DUMP" 1 '^pose 5\.1 1\.6 15\.4 yaw 3\.37 '
wait_for_huddump "$DUMP" '^outcome none$' "$QM_WAIT" "$PID" || fail "the trace gives no outcome"
# Walking toward the bedroom wall: z falls below 15 m, the eye stays at 1.6 m.
walk_until "$DUMP" '^pose [0-9.]+ 1\.6 1[0-4]\.[0-9] ' || fail "holding W did not walk the player away"
import -window "$WID" "$SHOTS/director_walk.png" 2>/dev/null || true
press_key "$DUMP" Escape '"PAUSED"'
# Under the pause the game stands still: W held for three seconds of the game moves nothing.
before=$(grep -E '^pose ' "$DUMP")
hold "$DUMP" w
wait_game_time "$DUMP" 3
let_go w
after=$(grep -E '^pose ' "$DUMP")
[ "$before" = "$after" ] || fail "the player moved under the pause menu ($before -> $after)"
close_game
echo "PASS"

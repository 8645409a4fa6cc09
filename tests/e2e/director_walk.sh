#!/usr/bin/env bash
# A new game in the real game, steered by its HUDDUMP trace: Enter on the title starts the first
# night at the bedside (the pose line), the bed shows "Bed" before the visitor came, holding W
# walks the player away from the bedside, and Escape pauses the game, which then stands still.
# usage: director_walk.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$GAME/hud.txt"
. "$(dirname "$0")/hud_trace.sh"

run_game
first_input "xdotool key Return" '^night 1$'
wait_dump '^pose 5\.1 1\.6 15\.4 yaw 3\.37 '
wait_dump '^outcome none$'
xdotool keydown w
# Walking toward the bedroom wall: z falls below 15 m, the eye stays at 1.6 m.
wait_dump '^pose [0-9.]+ 1\.6 1[0-4]\.[0-9] '
xdotool keyup w
import -window "$WID" "$SHOTS/director_walk.png" 2>/dev/null || true
xdotool key Escape
wait_dump '"PAUSED"'
# Under the pause the game stands still: W held for a while moves nothing.
before=$(grep -E '^pose ' "$DUMP" | tail -1)
xdotool keydown w
end=$((SECONDS + 3)); while ((SECONDS < end)); do sleep 0.2; done
xdotool keyup w
after=$(grep -E '^pose ' "$DUMP" | tail -1)
[ "$before" = "$after" ] || fail "the player moved under the pause menu ($before -> $after)"
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID"; [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after closing the window"
echo "PASS"

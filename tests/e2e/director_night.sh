#!/usr/bin/env bash
# The first night in the real game, steered by its HUDDUMP trace like a player: New Game from the
# title, the walk from the bedside through door 1, dragged open, down the hall to the front door,
# which starts the visit (screenshot of the door scene), typing to the visitor, and "NIGHT1 done"
# in the log.
# usage: director_night.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"

start_game_at_title "$GAME" "$APPDATA" "$DUMP" SHOTWH=1280x720
enter_night "$DUMP" 1
walk_bedside_to_visit "$DUMP"
wait_for_huddump "$DUMP" 'What do I call you' "$QM_WAIT" "$PID" || fail "the visitor did not ask for a name"
import -window "$WID" "$SHOTS/director_door_scene.png" 2>/dev/null || true
say "$DUMP" "my name is Sam"
wait_for_huddump "$DUMP" 'Did she knock here tonight' "$QM_WAIT" "$PID" || fail "the visitor did not ask about her"
say "$DUMP" "no"
wait_visit_end "$DUMP" "$GAME/quillmere.log" 1 "done"
close_game
echo "PASS"

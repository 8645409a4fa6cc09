#!/usr/bin/env bash
# The first night played in the real game, steered by what the HUDDUMP trace says: New Game from
# the title; from the bedside to door 1, pulled open with E held; down the hall to the front door,
# where the visit begins (screenshot of the door scene); a name and an answer typed to him, and
# "NIGHT1 done" in the log; back to door 1, opened on the knocking into the sugar visit, refused;
# door 1 pushed open, into the bedroom and to bed; E sleeps into night 2, and the save says so.
# usage: night_played.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"
SAVE="$APPDATA/save.ini"
LOG="$GAME/quillmere.log"

walk() { walk_to "$DUMP" "$1" "$2" "$QM_WAIT" "$PID" || fail "could not walk to $1 $2"; }
face() { face_to "$DUMP" "$1" "$2" "$QM_WAIT" "$PID" || fail "could not face $1 $2"; }

start_game_at_title "$GAME" "$APPDATA" "$DUMP"
# No save yet: the cursor rests on New Game, and Enter starts the first night at the bedside.
enter_night "$DUMP" 1

# From the bedside through door 1 (pulled open toward the player) and down the hall, up to the
# front door, facing it: the visit begins, and the prompt says the visitor came.
walk_bedside_to_visit "$DUMP"
wait_for_huddump "$DUMP" '"Good evening' "$QM_WAIT" "$PID" || fail "the visitor never spoke"
wait_for_good_frame "$WID" "$SHOTS/screenshot-night1-door.png" "$QM_WAIT" "$PID"

say "$DUMP" "my name is Sam"
wait_for_huddump "$DUMP" '"Sam\. Thank you, Sam\.' "$QM_WAIT" "$PID" || fail "he did not take the name"
say "$DUMP" "no"
wait_visit_end "$DUMP" "$LOG" 1 "done"
echo "NIGHT1 done after ${SECONDS}s of the test"

# Back to door 1 from the hall: opened on the knocking, the visitor waits behind it for the sugar.
walk 8.0 11.3
walk 7.25 11.5
face 7.25 12.5
wait_for_huddump "$DUMP" '^prompt Door$' "$QM_WAIT" "$PID" || fail "not facing door 1"
press_key "$DUMP" e '"I.m sorry\. I came round'
say "$DUMP" "no"
say "$DUMP" "no"
wait_visit_end "$DUMP" "$LOG" 1 refused

# Door 1 pushed into the bedroom, then to bed: E sleeps into the second night.
face 7.25 12.5
open_door "$DUMP" push
walk 7.1 13.4
walk 7.1 14.9
walk 3.0 16.3
face 1.45 16.82
wait_for_huddump "$DUMP" '^prompt Bed   E sleep$' "$QM_WAIT" "$PID" || fail "no sleep prompt at the bed"
press_key "$DUMP" e '^night 2$'
echo "night 2 after ${SECONDS}s of the test"
for line in night=2 p.name=Sam out.first=done out.sugar=refused; do
  grep -qx -- "$line" "$SAVE" || { cat "$SAVE"; fail "the save lacks $line"; }
done
close_game
echo "PASS"

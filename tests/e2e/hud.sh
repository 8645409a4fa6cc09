#!/usr/bin/env bash
# The notes and the floor plan in a new game, read through the HUDDUMP trace: holding M shows the
# plan with "FACE DOOR" (screenshot); holding Tab shows the Ruth card with the five where-found
# texts and "Gordon is at the front door." (screenshot); Right with Tab held turns to the Gordon
# card; Escape with Tab held shows the pause screen and no card.
# usage: hud.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"

# shot_when SHOT TEST: the window is drawn a few frames after the trace changes, so screenshots are
# taken until one passes the frame check and the brightness m of a 9 × 9 patch at canvas
# (200, 190), inside both the plan's sheet and the notes card, passes the awk TEST.
shot_when() {
  local shot=$1 test=$2 end=$((SECONDS + QM_WAIT)) m
  while ((SECONDS < end)); do
    if import -window "$WID" "$shot" 2>/dev/null && frame_is_good "$shot"; then
      m=$(convert "$shot" -crop 9x9+597+566 -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
      awk -v m="$m" "BEGIN { exit !($test) }" && { echo "frame $shot: $FRAME_FIGURES"; return 0; }
    fi
    kill -0 "$PID" 2>/dev/null || fail "the game ended before the screenshot $shot"
    sleep 0.2
  done
  fail "no screenshot for $shot passed ($test; last: ${m:-none})"
}

# wait_dump REGEX: the trace shows a line matching REGEX, or the test fails.
wait_dump() { wait_for_huddump "$DUMP" "$1" "$QM_WAIT" "$PID" || fail "the HUD never showed '$1'"; }

start_game_at_title "$GAME" "$APPDATA" "$DUMP" SHOTWH=1280x720
press_key "$DUMP" Return '^night 1$'
wait_dump '"Hold M for map   /   TAB notes   /   F inspect"|"Ruth used to knock twice. Always twice."'
hold "$DUMP" m
wait_dump '"RESIDENT COPY   /   FLOOR PLAN"'
wait_dump '"FACE DOOR"'
shot_when "$SHOTS/hud_floor_plan.png" 'm > 0.3'  # the paper sheet
let_go m
hold "$DUMP" Tab
wait_dump '"RUTH   /   AUGUST"'
wait_dump '"Gordon is at the front door."'
where=$(grep -cE '^text 64,(39|66|93|120|147) lower 8 9e9a88 ' "$DUMP")
[ "$where" = 5 ] || { cat "$DUMP"; fail "the Ruth card shows $where where-found texts, not 5"; }
shot_when "$SHOTS/hud_notes.png" 'm < 0.25'  # the dark card
press_key "$DUMP" Right '"GORDON   /   AT THE DOOR"'
wait_dump '"Where is Ruth\?"'
press_key "$DUMP" Escape '"PAUSED"'
! dump_matches "$DUMP" 'AT THE DOOR|RUTH   /   AUGUST' || { cat "$DUMP"; fail "a notes card shows over the pause screen"; }
let_go Tab
close_game
echo "PASS"

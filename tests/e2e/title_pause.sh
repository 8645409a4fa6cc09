#!/usr/bin/env bash
# The title and the pause menu in the real game, read through the HUDDUMP trace: Enter on the
# title starts the first night at the bedside (screenshot); a few steps away, Escape pauses
# (screenshot) and Resume goes on from where the player stood; Quit to Menu, confirmed, returns
# to the title, which offers no Continue before the first checkpoint. With the save gamerun leaves
# after the first night, the title offers Continue on its cursor; it starts the second night at
# the bedside, and after a few steps and Quit to Menu it starts there again.
# usage: title_pause.sh <program folder> <gamerun> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); GAMERUN=$2; SHOTS=$3
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"
BEDSIDE='^pose 5\.1 1\.6 15\.4 yaw 3\.37 pitch 0\.00$'

start_game_at_title "$GAME" "$APPDATA" "$DUMP"
wait_for_huddump "$DUMP" '"FIRST NIGHT"' "$QM_WAIT" "$PID" || fail "the title does not say this is the first night"
grep -q '"Continue"' "$DUMP" && fail "the title offers Continue without a save"
enter_night "$DUMP" 1 "$BEDSIDE"
wait_for_good_frame "$WID" "$SHOTS/screenshot-bedside.png" "$QM_WAIT" "$PID"

walk_to "$DUMP" 5.8 14.9 "$QM_WAIT" "$PID" || fail "could not take a few steps"
away=$(grep '^pose ' "$DUMP")
press_key "$DUMP" Escape '"PAUSED"'
for label in Resume Options Controls "Quit to Menu" Quit; do
  grep -q "shadow \"$label\"\$" "$DUMP" || { cat "$DUMP"; fail "the pause menu has no '$label'"; }
done
grep -q "$(menu_item 0)" "$DUMP" || fail "the pause menu does not start on Resume"
wait_for_good_frame "$WID" "$SHOTS/screenshot-pause.png" "$QM_WAIT" "$PID"
press_key "$DUMP" Return '!"PAUSED"'
[ "$(grep '^pose ' "$DUMP")" = "$away" ] || fail "Resume moved the player: $(grep '^pose ' "$DUMP"), not $away"

# Quit to Menu, confirmed, before any visit: no checkpoint yet, so the title offers none.
quit_to_menu "$DUMP"
wait_for_huddump "$DUMP" '"FIRST NIGHT"' "$QM_WAIT" "$PID" || fail "the title after Quit to Menu is not the first night's"
grep -q '"Continue"' "$DUMP" && fail "the title offers Continue with no checkpoint"
close_game

# A checkpoint: gamerun plays the first night to its visit's end and sleeps into the second.
"$GAMERUN" --save "$APPDATA/save.ini" --script "$(dirname "$0")/../app/gamerun/night1_sleep.txt" \
  >"$APPDATA/gamerun.txt" 2>&1 || { tail -n 20 "$APPDATA/gamerun.txt"; fail "gamerun did not sleep into night 2"; }
grep -qx night=2 "$APPDATA/save.ini" || fail "gamerun left no night-2 save"

# Continue, on the cursor, starts the saved night at the bedside; a few steps, Quit to Menu, and
# Continue starts it at the bedside again.
start_game_at_title "$GAME" "$APPDATA" "$DUMP"
wait_for_huddump "$DUMP" '"SAVE  /  NIGHT 02"' "$QM_WAIT" "$PID" || fail "the title does not show the night-2 save"
wait_for_huddump "$DUMP" "$(menu_item 0)" "$QM_WAIT" "$PID" || fail "the title's cursor is not on Continue"
grep -q 'shadow "Continue"$' "$DUMP" || fail "the title offers no Continue"
enter_night "$DUMP" 2 "$BEDSIDE"
walk_to "$DUMP" 5.8 14.9 "$QM_WAIT" "$PID" || fail "could not take a few steps"
quit_to_menu "$DUMP"
wait_for_huddump "$DUMP" 'shadow "Continue"$' "$QM_WAIT" "$PID" || fail "the title offers no Continue after Quit to Menu"
enter_night "$DUMP" 2 "$BEDSIDE"
close_game
grep -qx night=2 "$APPDATA/save.ini" || fail "the save is no longer at night 2"
echo "PASS"

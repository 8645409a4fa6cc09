#!/usr/bin/env bash
# An ending in the real game: gamerun plays three nights (a name, a promise, the ticket and its
# case return) and sleeps into the fourth, leaving the save; the game continues it from the title
# ("SAVE  /  NIGHT 04"), the player walks from the bedside through door 1 to the front door and
# accuses the visitor; the log says "NIGHT4 ending:confession", the marker file lies beside the
# save, the save records the ending, and the ending card shows (screenshot).
# usage: ending_confession.sh <program folder> <gamerun> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); GAMERUN=$2; SHOTS=$3
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"
SAVE="$APPDATA/save.ini"
LOG="$GAME/quillmere.log"

# The first three nights, headless: the confession playthrough up to the fourth night's start
# (each night ends in sleep, which saves).
sed '/^until night 4/q' "$(dirname "$0")/../app/gamerun/confession.txt" >"$APPDATA/three_nights.txt"
"$GAMERUN" --save "$SAVE" --script "$APPDATA/three_nights.txt" >"$APPDATA/gamerun.txt" 2>&1 ||
  { tail -n 20 "$APPDATA/gamerun.txt"; fail "gamerun did not reach the fourth night"; }
grep -qx night=4 "$SAVE" || { cat "$SAVE"; fail "the save gamerun left is not at night 4"; }
compgen -G "$SAVE.ending.*" >/dev/null && fail "an ending marker before the fourth night"

start_game_at_title "$GAME" "$APPDATA" "$DUMP"
wait_for_huddump "$DUMP" '"SAVE  /  NIGHT 04"' "$QM_WAIT" "$PID" || fail "the title does not offer the night-4 save"
enter_night "$DUMP" 4

# The route of the first night: door 1 pulled open, down the hall, up to the front door.
walk_bedside_to_visit "$DUMP"

say "$DUMP" "you killed her"
say "$DUMP" "no"
wait_visit_end "$DUMP" "$LOG" 4 ending:confession
echo "the confession after ${SECONDS}s of the test"
[ -e "$SAVE.ending.confession" ] || { ls -la "$APPDATA"; fail "no ending marker beside the save"; }
[ ! -e "$SAVE.ending.true" ] || fail "a true-ending marker was written"
grep -qx ending=confession "$SAVE" || { cat "$SAVE"; fail "the save does not record the confession"; }

# The ending card: the caption first, then the card with its title.
wait_for_huddump "$DUMP" '"\[ His back slides down your door\. \]"' "$QM_WAIT" "$PID" || fail "no ending caption"
wait_for_huddump "$DUMP" '"ENDING   /   THE WITNESS"' "$QM_WAIT" "$PID" || fail "no ending card"
wait_for_huddump "$DUMP" '"Sleep to continue\."' "$QM_WAIT" "$PID" || fail "the card does not say to sleep"
wait_for_good_frame "$WID" "$SHOTS/screenshot-ending-confession.png" "$QM_WAIT" "$PID"
grep -q '"ENDING   /   THE WITNESS"' "$DUMP" || echo "note: the card had gone by the time of the screenshot"
close_game
echo "PASS"

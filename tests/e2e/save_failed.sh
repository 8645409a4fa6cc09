#!/usr/bin/env bash
# A save that fails is said on screen, read through the HUDDUMP trace: the save path lies inside a
# regular file, so no save can be written. The title first says this is the first night; the first
# night is played to its visit's end, whose save fails (the log says so); the pause screen then
# says "LAST SAVE FAILED" on its save line, and so does the title after Quit to Menu, which offers
# no Continue. The file the path runs through is left as it was.
# usage: save_failed.sh <program folder>
# Slow frames on a loaded machine stretch each wait (the visitor's lines run in game time).
QM_WAIT=${QM_WAIT:-180}
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1")
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"
LOG="$GAME/quillmere.log"
BLOCKER="$APPDATA/file"
echo "not a folder" >"$BLOCKER"
# The save line of the title and pause screens, in the accent colour.
FAILED_LINE='^text 92,52 lower 8 e69a68 shadow "LAST SAVE FAILED"$'

start_game_at_title "$GAME" "$APPDATA" "$DUMP" TALKSAVE="$BLOCKER/save.ini"
wait_for_huddump "$DUMP" '^text 92,52 .*"FIRST NIGHT"$' "$QM_WAIT" "$PID" || fail "the title's save line is not the first night's"
grep -q 'FAILED' "$DUMP" && fail "the title says a save failed before any save"
enter_night "$DUMP" 1

# The first night's visit, to its end, which saves: the save cannot be written.
walk_bedside_to_visit "$DUMP"
say "$DUMP" "my name is Sam"
say "$DUMP" "no"
wait_for_game_log "$DUMP" "$LOG" "^talk: could not save $BLOCKER/save\.ini " "$QM_WAIT" "$PID" || fail "no save failed"
wait_for_huddump "$DUMP" '^outcome done$' "$QM_WAIT" "$PID" || fail "the visit did not end done"
echo "the save failed after ${SECONDS}s of the test"

# The pause screen says so, in one line.
press_key "$DUMP" Escape '"PAUSED"'
wait_for_huddump "$DUMP" "$FAILED_LINE" "$QM_WAIT" "$PID" || fail "the pause screen does not say the save failed"
[ "$(grep -c 'FAILED' "$DUMP")" = 1 ] || fail "the pause screen says it more than once"

# Quit to Menu, confirmed: the title says so too, and has nothing to continue.
quit_to_menu "$DUMP"
wait_for_huddump "$DUMP" "$FAILED_LINE" "$QM_WAIT" "$PID" || fail "the title does not say the save failed"
grep -q '"Continue"' "$DUMP" && fail "the title offers Continue with nothing saved"

close_game
[ "$(cat "$BLOCKER")" = "not a folder" ] || fail "the file in the save path was changed"
echo "PASS"

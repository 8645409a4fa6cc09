#!/usr/bin/env bash
# The menus in the running game, read through the HUDDUMP trace: the title (screenshot) with its
# six items; Down, Enter opens Options (screenshot); five Downs and three Rights set the field of
# view to 89 and Escape saves the default file with fov=89; a restarted game shows 89 and, with
# --safe, 86; a click opens an item; Quit, Up, Enter ends the game with code 0.
# usage: menus.sh <program folder> <screenshot folder>
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$APPDATA/hud.txt"

# wait_dump REGEX: the trace shows a line matching REGEX, or the test fails.
wait_dump() { wait_for_huddump "$DUMP" "$1" "$QM_WAIT" "$PID" || fail "the HUD never showed '$1'"; }
press() { press_key "$DUMP" "$@"; }
# The game in a 1280 × 720 window, as the click below expects; ARGS go to the game.
run_game() { start_game_at_title "$GAME" "$APPDATA" "$DUMP" SHOTWH=1280x720 -- "$@"; }

# A click on the title's "Options" (canvas 100, 122; the 1280 × 720 window scales the canvas by 3
# and centres it one pixel in), then the field of view as Options shows it.
click_options() { xdotool mousemove --window "$WID" 301 366 click 1; }
click_options_and_expect_fov() {
  send_and_expect "$DUMP" '"OPTIONS"' click_options
  wait_dump "text [0-9]+,132 lower 8 [0-9a-f]+ \"$1\""
}


echo "== run 1"
# 1. The title, Options by keys, the edit and its file, and quitting through the confirm screen.
run_game
wait_dump '"FIRST NIGHT"'
items=$(grep -cE '^text 73,(104|119|134|149|164|179) lower 8 ' "$DUMP")
[ "$items" = 6 ] || { cat "$DUMP"; fail "the title shows $items items, not 6"; }
wait_for_good_frame "$WID" "$SHOTS/menus_title.png" "$QM_WAIT" "$PID"
press Down "$(menu_item 1)"
press Return '"OPTIONS"'
wait_for_good_frame "$WID" "$SHOTS/menus_options.png" "$QM_WAIT" "$PID"
for y in 86 98 110 122 134; do press Down "^box 73,$y,3,4 "; done
for v in 87 88 89; do press Right "text [0-9]+,132 lower 8 [0-9a-f]+ \"$v\""; done
press Escape '"QUILLMERE"'
expected=$(printf '%s\n' version=1 '[video]' display=window scale=integer vsync=1 frame_cap=0 brightness=0 \
  psx_preset=authentic dither=1 affine=1 vertex_snap=1 color15=1 '[audio]' master=100 effects=100 \
  ambience=80 music=80 captions=0 mono=0 background_audio=0 '[controls]' mouse_sens=1.00 invert_y=0 \
  pad_sens=1.00 pad_invert_y=0 pad_deadzone=15 '[access]' caption_size=1 caption_bg=1 menu_text=1 \
  fov=89 reduced_flashing=0 scare_intensity=full crosshair=dot '[boot]' warning_seen=0 calibrated=0)
[ "$(cat "$APPDATA/Quillmere/settings.ini" 2>/dev/null)" = "$expected" ] ||
  { cat "$APPDATA/Quillmere/settings.ini"; fail "settings.ini is not the default file with fov=89"; }
[ ! -e "$APPDATA/Quillmere/settings.ini.tmp" ] || fail "a temporary settings file was left behind"
press Up "$(menu_item 0)"
press Up "$(menu_item 5)"
press Return 'upper 16 [0-9a-f]+ shadow "Quit"'
press Up '^box 179,98,4,4 '
xdotool key Return
wait_exit "$PID"; [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Quit"

echo "== run 2"
# 2. The saved field of view comes back, through a click.
run_game
click_options_and_expect_fov 89
close_game

echo "== run 3"
# 3. --safe leaves the file alone.
run_game --safe
click_options_and_expect_fov 86
close_game
grep -q '^fov=89$' "$APPDATA/Quillmere/settings.ini" || fail "--safe changed settings.ini"
echo "PASS"

#!/usr/bin/env bash
# The first night in the real game, steered by its HUDDUMP trace like a player: New Game from the
# title, turn and walk to the bedroom door, drag it open, walk the hall to the front door, which
# starts the visit (screenshot of the door scene), type to the visitor, and "NIGHT1 done" in the log.
# usage: director_night.sh <program folder> <screenshot folder>
# A whole night on lavapipe runs slowly on a loaded machine: each wait may take minutes.
QM_WAIT=${QM_WAIT:-240}
. "$(dirname "$0")/lib.sh"
GAME=$(private_game_dir "$1"); SHOTS=$2
APPDATA=$(private_dir)
DUMP="$GAME/hud.txt"
. "$(dirname "$0")/hud_trace.sh"

# The last pose line: x eye z yaw.
pose() { grep -E '^pose ' "$DUMP" | tail -1 | awk '{print $2, $3, $4, $6}'; }
# The angle to turn (rad, wrapped) from the current pose to face (X, Z), and the distance.
aim() {
  pose | awk -v tx="$1" -v tz="$2" '{ dx = tx - $1; dz = tz - $3; d = atan2(dx, dz) - $4;
    while (d > 3.14159265) d -= 6.2831853; while (d < -3.14159265) d += 6.2831853;
    printf "%.3f %.3f\n", d, sqrt(dx * dx + dz * dz) }'
}
# turn_to X Z: pointer motion until the view faces the point (each step waits for the pose to move).
turn_to() {
  local end=$((SECONDS + QM_WAIT)) d dist px last
  while ((SECONDS < end)); do
    read -r d dist < <(aim "$1" "$2")
    awk -v d="$d" 'BEGIN { exit !(d < 0.06 && d > -0.06) }' && return 0
    px=$(awk -v d="$d" 'BEGIN { p = d / 0.0011; if (p > 300) p = 300; if (p < -300) p = -300; printf "%d", p }')
    last=$(pose)
    xdotool mousemove_relative -- "$px" 0
    local wend=$((SECONDS + 10))
    while ((SECONDS < wend)) && [ "$(pose)" = "$last" ]; do sleep 0.05; done
  done
  fail "could not turn toward $1 $2 (at $(pose))"
}
# walk_to X Z: turns, then walks with W until within 0.35 m, turning again on the way.
walk_to() {
  local end=$((SECONDS + QM_WAIT)) d dist
  turn_to "$1" "$2"
  xdotool keydown w
  while ((SECONDS < end)); do
    read -r d dist < <(aim "$1" "$2")
    if awk -v r="$dist" 'BEGIN { exit !(r < 0.35) }'; then xdotool keyup w; return 0; fi
    if ! awk -v d="$d" 'BEGIN { exit !(d < 0.3 && d > -0.3) }'; then
      xdotool keyup w; turn_to "$1" "$2"; xdotool keydown w
    fi
    kill -0 "$PID" 2>/dev/null || fail "the game ended while walking"
    sleep 0.05
  done
  xdotool keyup w
  fail "could not walk to $1 $2 (at $(pose))"
}

run_game
first_input "xdotool key Return" '^night 1$'
wait_dump '^pose 5\.1 1\.6 15\.4 '
walk_to 5.8 14.9
walk_to 7.1 14.9
walk_to 7.1 13.3
turn_to 7.25 12.0
wait_dump '^prompt Door$'
# Hold E on the door and drag it toward the room.
xdotool keydown e
for i in $(seq 30); do xdotool mousemove_relative -- 0 25; sleep 0.05; done
xdotool keyup e
walk_to 7.25 11.4
# Down the hall: walking up to the front door starts the visit.
turn_to 21.0 11.2375
xdotool keydown w
wait_dump 'What do I call you'
xdotool keyup w
import -window "$WID" "$SHOTS/director_door_scene.png" 2>/dev/null || true
# awaiting_after TEXT: the visitor has said TEXT and now waits for the answer.
awaiting_after() {
  local end=$((SECONDS + QM_WAIT))
  while ((SECONDS < end)); do
    awk -v t="$1" 'index($0, t) { seen = 1 } seen && /^awaiting 1$/ { found = 1 } END { exit !found }' "$DUMP" && return 0
    kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for the visitor"
    sleep 0.05
  done
  fail "the visitor never waited after '$1'"
}
awaiting_after 'What do I call you'
xdotool type --delay 40 "my name is Sam"; xdotool key Return
awaiting_after 'Did she knock here tonight'
xdotool type --delay 40 "no"; xdotool key Return
wait_for_log_line "$GAME/quillmere.log" '^NIGHT1 done$' 240 "$PID" || fail "no NIGHT1 done in the log"
wait_dump '^outcome done$'
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID"; [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after closing the window"
echo "PASS"

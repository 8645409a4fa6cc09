# Shared helpers of the end-to-end tests. They run under the X server named by DISPLAY (the test
# script starts Xvfb with openbox) and on the Vulkan driver named by VK_DRIVER_FILES (lavapipe).
#
# Every wait here polls for a condition until a deadline; none sleeps a fixed time and hopes. The
# first frames on a machine with an empty shader cache take many seconds, so the default deadlines
# are generous. Everything a test starts through start_game / start_bg and every folder it makes
# through private_game_dir / private_dir is ended or removed by the EXIT trap, pass or fail.
set -u

# Default deadline of every wait, in seconds.
QM_WAIT=${QM_WAIT:-90}

QM_GROUPS=()   # process groups started by start_bg (each program leads its own group)
# Every folder the test makes lives under this one, removed on exit (also those made inside $( )).
QM_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/qm-e2e.XXXXXX") || { echo "FAIL: mktemp failed" >&2; exit 1; }
QM_PID=""      # the last program start_bg started
QM_LOG=""      # the log that fail() shows, when set

QM_HELD_KEYS=()  # keys hold_key pressed: the X server keeps them down for the next test otherwise

# Ends every process group this test started, lets go of the keys it held, then removes its
# folders. Runs on every exit.
qm_cleanup() {
  local pg
  ((${#QM_HELD_KEYS[@]})) && xdotool keyup "${QM_HELD_KEYS[@]}" 2>/dev/null
  QM_HELD_KEYS=()
  for pg in "${QM_GROUPS[@]}"; do
    kill -TERM -- "-$pg" 2>/dev/null
  done
  for pg in "${QM_GROUPS[@]}"; do
    # a short grace for a clean exit, then the group goes for good
    local i
    for ((i = 0; i < 20; i++)); do group_alive "$pg" || break; sleep 0.05; done
    kill -KILL -- "-$pg" 2>/dev/null
    wait "$pg" 2>/dev/null
  done
  QM_GROUPS=()
  rm -rf "$QM_ROOT"
  return 0
}
trap qm_cleanup EXIT
# A signal ends the script through its EXIT trap.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$QM_LOG" ] && [ -f "$QM_LOG" ]; then echo "--- $QM_LOG" >&2; tail -n 40 "$QM_LOG" >&2; fi
  exit 1
}

# True while any process of group $1 is alive (zombies do not count).
group_alive() {
  local pg=$1
  ps -e -o pgid=,stat= 2>/dev/null | awk -v g="$pg" '$1 == g && $2 !~ /^Z/ {f = 1} END {exit !f}'
}

# A private folder, removed on exit; prints it.
private_dir() { mktemp -d "$QM_ROOT/dir.XXXXXX" || fail "mktemp failed"; }

# Makes a private copy of the program folder (hard links where possible) so parallel tests each
# have their own log file. Prints the new folder, which is removed on exit.
private_game_dir() {
  local src=$1 dst f d
  dst=$(mktemp -d "$QM_ROOT/game.XXXXXX") || fail "mktemp failed"
  for f in "$src"/quillmere "$src"/*.so*; do
    [ -e "$f" ] || continue
    cp -l "$f" "$dst/" 2>/dev/null || cp "$f" "$dst/"
  done
  for d in assets shaders music; do [ -e "$src/$d" ] && ln -s "$src/$d" "$dst/$d"; done
  echo "$dst"
}

# start_bg OUTFILE cmd args...: runs cmd in the background as the leader of its own process group
# (so everything it spawns, a message box's helper process too, is ended with it), standard output
# and error to OUTFILE. Sets QM_PID. Environment assignments go before start_bg: `A=1 start_bg ...`
# does not work with functions, so use `start_bg out env A=1 cmd`.
start_bg() {
  local out=$1; shift
  setsid "$@" >"$out" 2>&1 </dev/null &
  QM_PID=$!
  QM_GROUPS+=("$QM_PID")
}

# start_game FOLDER [VAR=value ...] [-- ARGS...]: starts FOLDER/quillmere (with ARGS) from / (so it
# finds its files through its own folder, not the current one) with the given environment. Its
# output goes to FOLDER/stdout.txt and fail() shows FOLDER/quillmere.log. Sets QM_PID.
start_game() {
  local dir=$1 envs=(); shift
  while (($#)) && [ "$1" != -- ]; do envs+=("$1"); shift; done
  (($#)) && shift
  QM_LOG="$dir/quillmere.log"
  start_bg "$dir/stdout.txt" env -C / "${envs[@]}" "$dir/quillmere" "$@"
}

# Ends process group $1 now (the game and any child of it) and reaps it.
stop_group() {
  local pg=$1
  kill -KILL -- "-$pg" 2>/dev/null
  wait "$pg" 2>/dev/null
  return 0
}

# wait_window NAME [SECS] [PID]: waits for a top-level window whose name is exactly NAME; prints
# its id. Gives up early when process PID has ended.
wait_window() {
  local name=$1 secs=${2:-$QM_WAIT} pid=${3:-} id="" end=$((SECONDS + ${2:-$QM_WAIT}))
  while ((SECONDS < end)); do
    id=$(xdotool search --name "^${name}\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# wait_for_log_line FILE REGEX [SECS] [PID]: waits until a line of FILE matches the extended
# REGEX (grep -E). Gives up early when process PID has ended without writing it.
wait_for_log_line() {
  local file=$1 re=$2 secs=${3:-$QM_WAIT} pid=${4:-} end
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    grep -qE -- "$re" "$file" 2>/dev/null && return 0
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      grep -qE -- "$re" "$file" 2>/dev/null
      return
    fi
    sleep 0.1
  done
  return 1
}

# wait_exit PID [SECS]: waits for process PID (a child of this shell) to end and sets EXIT_CODE to
# its exit code (124 when it did not end in time; its group is then killed). Not for use inside
# $( ): a subshell cannot wait for its parent's children.
wait_exit() {
  local pid=$1 secs=${2:-$QM_WAIT} end
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; EXIT_CODE=$?; return 0; fi
    sleep 0.1
  done
  stop_group "$pid"
  EXIT_CODE=124
}

# frame_is_good PNG: true when a screenshot shows a real frame: not black, and not noise (a real
# frame changes little when it is shrunk and blown up again; uninitialised memory changes a lot).
# Prints the figures, and the reason when it is not.
frame_is_good() {
  local png=$1 mean rough
  mean=$(convert "$png" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null) || return 1
  rough=$(convert "$png" \( +clone -scale 12.5% -scale 800% \) -compose difference -composite \
            -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null) || return 1
  FRAME_FIGURES="mean brightness $mean, roughness $rough"
  FRAME_REASON=""
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || { FRAME_REASON="frame is black (mean $mean)"; return 1; }
  awk -v r="$rough" 'BEGIN { exit !(r < 0.15) }' || { FRAME_REASON="frame looks like noise (roughness $rough)"; return 1; }
  return 0
}

# check_frame PNG: fails the test unless the screenshot is a real frame.
check_frame() {
  local png=$1
  if frame_is_good "$png"; then echo "frame $png: $FRAME_FIGURES"; return 0; fi
  fail "${FRAME_REASON:-cannot read $png}"
}

# wait_for_good_frame WID SHOT [SECS] [PID]: takes screenshots of window WID until one passes
# frame_is_good and keeps it as SHOT. Fails the test with the last reason when SECS pass or the
# process PID ends first.
wait_for_good_frame() {
  local wid=$1 shot=$2 secs=${3:-$QM_WAIT} pid=${4:-} end tries=0 tmp
  end=$((SECONDS + secs))
  tmp="$shot.try.png"
  FRAME_REASON="no screenshot could be taken"
  while ((SECONDS < end)); do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$tmp"; fail "the program ended before a good frame (last: $FRAME_REASON)"
    fi
    tries=$((tries + 1))
    if import -window "$wid" "$tmp" 2>/dev/null && frame_is_good "$tmp"; then
      mv -f "$tmp" "$shot"
      echo "frame $shot: $FRAME_FIGURES (screenshot $tries, after ${SECONDS}s of the test)"
      return 0
    fi
    sleep 0.25
  done
  [ -f "$tmp" ] && mv -f "$tmp" "$shot"
  fail "no good frame within ${secs}s after $tries screenshots (last: $FRAME_REASON)"
}

# find_message_box TITLE SKIP_GEOMETRY: prints the id of a window named TITLE whose size is not
# SKIP_GEOMETRY (the game's own window shares the box's title). SDL's message box is not listed
# by xdotool search; xwininfo sees it.
find_message_box() {
  local title=$1 skip=$2
  xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\"" 'index($0, t) && !/has no name/ {print $1}' |
    while read -r id; do
      g=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} /Map State:/ {m=$3} END {print w"x"h" "m}')
      [ "${g% *}" != "$skip" ] && [ "${g#* }" = IsViewable ] && echo "$id"
    done | head -1
}

# dismiss_message_box PID TITLE SKIP_GEOMETRY [SECS]: waits for the message box of process PID and
# presses Return on it until the process ends; sets EXIT_CODE. Fails when no box appears.
dismiss_message_box() {
  local pid=$1 title=$2 skip=$3 secs=${4:-$QM_WAIT} end mid=""
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    mid=$(find_message_box "$title" "$skip")
    [ -n "$mid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$mid" ] || fail "no message box appeared"
  # The box may take the key only once it has drawn itself: press until the program ends.
  while ((SECONDS < end)); do
    xdotool windowfocus "$mid" 2>/dev/null
    xdotool key --window "$mid" Return 2>/dev/null
    local i
    for ((i = 0; i < 10; i++)); do
      kill -0 "$pid" 2>/dev/null || { wait "$pid"; EXIT_CODE=$?; return 0; }
      sleep 0.1
    done
  done
  fail "the message box was not dismissed"
}

# wait_for_focus WID [SECS]: activates window WID and waits until it holds the input focus.
wait_for_focus() {
  local wid=$1 secs=${2:-$QM_WAIT} end
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}

# hold_key KEY / let_go KEY: a key held down until let go (or until the test ends). They do not
# look whether the game took the press: hold (below) does.
hold_key() { QM_HELD_KEYS+=("$1"); xdotool keyup "$1" keydown "$1"; }
let_go() { xdotool keyup "$1"; }

# ---- The HUDDUMP trace ----------------------------------------------------------------------
# The game rewrites the file HUDDUMP names whenever the overlay or its state lines change, which
# is every frame drawn: the decoded overlay, then "pose X EYE Z yaw YAW pitch PITCH",
# "prompt TEXT", "night N", "outcome TAG", "awaiting 0|1", "keys N" and "buttons N" (the key and
# mouse-button presses the game has taken), "focus 0|1", "frames N" (frames run) and "clock S"
# (the game's own time: each frame's time clamped to 0.05 s, so below 20 frames a second it runs
# slower than the wall clock). The helpers below read it to wait for a screen and to steer.
#
# A wait on the game runs for SECS seconds of the game's clock, not of the wall clock: a slow
# machine slows the game down, and the wait with it. The wall clock only ends a wait that hangs
# (the game draws nothing, so its clock stands still): after QM_CEILING seconds.
QM_CEILING=${QM_CEILING:-300}
# Frames the game runs, with the focus, before a press it has not counted is taken as lost.
QM_LOST_FRAMES=${QM_LOST_FRAMES:-40}
# Frames a held walking key may leave the player's position unchanged before it is pressed again.
QM_STUCK_FRAMES=${QM_STUCK_FRAMES:-12}

# hud_value DUMP NAME: prints the value of the trace's state line "NAME VALUE", nothing before it.
hud_value() { awk -v k="$2" '$1 == k && NF == 2 {v = $2} END {if (v != "") print v}' "$1" 2>/dev/null; }

# hud_presses DUMP: prints the presses the game has taken, keys and buttons together.
hud_presses() {
  awk '$1 == "keys" {k = $2} $1 == "buttons" {b = $2} END {if (k != "") print k + b}' "$1" 2>/dev/null
}

# hud_pose DUMP: prints "X Z YAW" of the pose line (metres, radians), nothing before the first.
hud_pose() { awk '$1 == "pose" && $5 == "yaw" {x = $2; z = $4; y = $6} END {if (y != "") print x, z, y}' "$1" 2>/dev/null; }

# hud_pose_frames DUMP: prints "X Z YAW FRAMES", nothing before the first pose.
hud_pose_frames() {
  awk '$1 == "pose" && $5 == "yaw" {x = $2; z = $4; y = $6} $1 == "frames" {f = $2}
       END {if (y != "" && f != "") print x, z, y, f}' "$1" 2>/dev/null
}

# clock_passed DUMP T0 SECS: true once the trace's clock is SECS or more past T0.
clock_passed() {
  awk -v t0="$2" -v s="$3" '$1 == "clock" {c = $2} END {exit !(c != "" && c - t0 >= s)}' "$1" 2>/dev/null
}

# wait_until DUMP SECS PID CMD...: runs CMD until it succeeds (0), SECS seconds of the game's clock
# pass (1), or the wall-clock ceiling passes or process PID ("" for none) ends first (2). The
# game's time counts from the first clock the trace shows.
wait_until() {
  local dump=$1 secs=$2 pid=$3 wall t0; shift 3
  wall=$((SECONDS + QM_CEILING))
  t0=$(hud_value "$dump" clock)
  while :; do
    "$@" && return 0
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then "$@" && return 0; return 2; fi
    ((SECONDS < wall)) || return 2
    if [ -z "$t0" ]; then
      t0=$(hud_value "$dump" clock)
    elif clock_passed "$dump" "$t0" "$secs"; then
      return 1
    fi
    sleep 0.05
  done
}

# wait_game_time DUMP SECS [PID]: waits until SECS seconds of the game's clock have passed (the
# pace of a player's hand, say). Fails the test when the game stops running.
wait_game_time() {
  wait_until "$1" "$2" "${3:-${PID:-}}" false
  [ $? = 1 ] || fail "the game's clock stood still (waiting for $2 s of it)"
}

# wait_frames DUMP N [PID]: waits until the game has run N more frames than the trace shows now.
frames_reached() { awk -v n="$2" '$1 == "frames" {f = $2} END {exit !(f != "" && f >= n)}' "$1" 2>/dev/null; }
wait_frames() {
  local f; f=$(hud_value "$1" frames)
  wait_until "$1" "$QM_WAIT" "${3:-${PID:-}}" frames_reached "$1" "$((${f:-0} + $2))"
}

# wait_on_trace CHECK DUMP REGEX SECS PID WHAT: waits until `CHECK DUMP REGEX` holds, for SECS
# seconds of the game's clock; on a timeout (or when process PID ends first) it shows the last
# trace on stderr, saying it waited for REGEX and WHAT.
wait_on_trace() {
  local check=$1 dump=$2 re=$3 secs=$4 pid=$5 what=$6
  wait_until "$dump" "$secs" "$pid" "$check" "$dump" "$re" && return 0
  echo "--- HUDDUMP $dump, waiting for '$re'$what (${SECONDS}s of the test)" >&2
  cat "$dump" >&2 2>/dev/null
  return 1
}

# wait_for_huddump DUMP REGEX [SECS] [PID]: waits until a line of the trace matches the extended
# REGEX, for SECS seconds of the game's clock.
dump_matches() { grep -qE -- "$2" "$1" 2>/dev/null; }
wait_for_huddump() { wait_on_trace dump_matches "$1" "$2" "${3:-$QM_WAIT}" "${4:-}" ""; }

# wait_for_huddump_gone DUMP REGEX [SECS] [PID]: waits until no line of the trace matches REGEX.
dump_lacks() { [ -f "$1" ] && ! grep -qE -- "$2" "$1" 2>/dev/null; }
wait_for_huddump_gone() { wait_on_trace dump_lacks "$1" "$2" "${3:-$QM_WAIT}" "${4:-}" " to go"; }

# wait_for_game_log DUMP LOG REGEX [SECS] [PID]: waits until a line of the game's LOG matches REGEX,
# for SECS seconds of the clock in the trace DUMP (what the game logs comes at the game's pace).
wait_for_game_log() {
  local dump=$1 log=$2 re=$3 secs=${4:-$QM_WAIT} pid=${5:-}
  wait_until "$dump" "$secs" "$pid" dump_matches "$log" "$re"
}

# press_fate DUMP BEFORE F0: true once the trace counts more presses than BEFORE, or once the game
# has run past frame F0 without counting one: QM_LOST_FRAMES frames, or two without the focus (the
# second began after the press was sent).
press_fate() {
  awk -v b="$2" -v f0="$3" -v lost="$QM_LOST_FRAMES" \
    '$1 == "keys" {k = $2} $1 == "buttons" {u = $2} $1 == "frames" {f = $2} $1 == "focus" {h = $2}
     END {if (k + u > b) exit 0; exit !(f0 != "" && (f - f0 >= lost || (f - f0 >= 2 && h == "0")))}' "$1" 2>/dev/null
}

# presses_reached DUMP N: true once the trace counts N presses or more.
presses_reached() { local n; n=$(hud_presses "$1"); ((${n:-0} >= $2)); }

# send_input DUMP CMD...: runs CMD (an xdotool key press or click) and waits until the trace counts
# a press more than before: the game took it. Only a press the game never counted is sent again:
# when the window had lost the focus (it is given the focus first) or the game ran QM_LOST_FRAMES
# frames without it. Slow frames only make the wait longer. Fails the test after three sends.
send_input() {
  local dump=$1 before f0 sent st; shift
  before=$(hud_presses "$dump")
  [ -n "$before" ] || fail "the trace $dump counts no presses"
  for ((sent = 1; sent <= 3; sent++)); do
    f0=$(hud_value "$dump" frames)
    "$@"
    wait_until "$dump" "$QM_WAIT" "${PID:-}" press_fate "$dump" "$before" "$f0"; st=$?
    presses_reached "$dump" "$((before + 1))" && return 0
    ((st == 0)) || fail "the game counted no press of '$*' (status $st after ${SECONDS}s of the test)"
    echo "'$*' never reached the game (focus $(hud_value "$dump" focus), frames $f0 -> $(hud_value "$dump" frames)); sending it again"
    if [ "$(hud_value "$dump" focus)" != 1 ] && [ -n "${WID:-}" ]; then
      wait_for_focus "$WID" || fail "the window never took the focus back"
      wait_until "$dump" "$QM_WAIT" "${PID:-}" dump_matches "$dump" '^focus 1$' || fail "the game never saw the focus back"
    fi
  done
  fail "'$*' never reached the game in three sends"
}

# send_and_expect DUMP REGEX CMD...: send_input, then waits for its effect, a line matching REGEX
# (with a leading "!", no line matching the rest). A press the game took is never sent again: a
# second step would be taken twice. Fails the test when the effect never shows.
send_and_expect() {
  local dump=$1 re=$2 wait=wait_for_huddump; shift 2
  send_input "$dump" "$@"
  if [ "${re:0:1}" = "!" ]; then re=${re:1}; wait=wait_for_huddump_gone; fi
  $wait "$dump" "$re" "$QM_WAIT" "${PID:-}" || fail "'$*' never led to '$re'"
}

# press_key DUMP KEY REGEX: one key, then its effect (send_and_expect).
press_key() { send_and_expect "$1" "$3" xdotool key "$2"; }

# hold DUMP KEY: KEY pressed and kept down (until let_go or the test's end), once the game took it.
hold() { QM_HELD_KEYS+=("$2"); send_input "$1" xdotool keyup "$2" keydown "$2"; QM_WALK_AT=""; }

# keep_key_acting DUMP KEY: called while KEY, held for walking, should move the player: presses it
# again when the pose's position has not changed over QM_STUCK_FRAMES frames (a release the game
# saw that the test never sent, say through a focus change).
QM_WALK_AT="" QM_WALK_SINCE=0
keep_key_acting() {
  local dump=$1 key=$2 x z y f
  read -r x z y f < <(hud_pose_frames "$dump")
  [ -n "${f:-}" ] || return 0
  if [ "$x $z" != "$QM_WALK_AT" ]; then QM_WALK_AT="$x $z"; QM_WALK_SINCE=$f; return 0; fi
  ((f - QM_WALK_SINCE >= QM_STUCK_FRAMES)) || return 0
  echo "the player stood at $x $z for $((f - QM_WALK_SINCE)) frames with '$key' held; pressing it again"
  hold "$dump" "$key"
  QM_WALK_AT="$x $z"; QM_WALK_SINCE=$(hud_value "$dump" frames)
}

# walk_until DUMP REGEX [SECS] [PID]: holds W until the trace matches REGEX (keep_key_acting keeps
# it acting), then lets go. Returns 1 when SECS seconds of the game's clock pass first.
walk_step() { dump_matches "$1" "$2" || { keep_key_acting "$1" w; return 1; }; }
walk_until() {
  local dump=$1 re=$2 secs=${3:-$QM_WAIT} pid=${4:-${PID:-}} st
  hold "$dump" w
  wait_until "$dump" "$secs" "$pid" walk_step "$dump" "$re"; st=$?
  let_go w
  ((st == 0)) && return 0
  echo "--- HUDDUMP $dump, walking until '$re' (${SECONDS}s of the test)" >&2
  cat "$dump" >&2 2>/dev/null
  return 1
}

# The mouse-look scale of the default settings: radians of yaw per pixel of pointer motion.
QM_YAW_PER_PIXEL=${QM_YAW_PER_PIXEL:-0.0011}

# steer walk|face DUMP X Z [SECS] [PID]: steers the player as a player would, by the pose the
# trace reports: pointer motion turns toward the point (X, Z), W is held while the heading is
# roughly right, Shift too while the point is far. "walk" lets go of W within 0.25 m of the
# point and passes when the player has come to rest within 0.5 m of it (he slides a little, more
# on slow frames); "face" stops once the heading is within 0.02 rad. Each correction waits for the
# trace to show a frame after it, so slow frames cost time, not accuracy; a W that stops moving
# him is pressed again (keep_key_acting). Returns 1 (keys released) when SECS seconds of the
# game's clock pass first or process PID ends; prints the pose reached.
steer_turn() {
  awk -v p="$1" -v tx="$2" -v tz="$3" -v k="$QM_YAW_PER_PIXEL" 'BEGIN {
    split(p, a, " "); dx = tx - a[1]; dz = tz - a[2]; pi = 3.14159265
    t = atan2(dx, dz) - a[3]; while (t > pi) t -= 2 * pi; while (t < -pi) t += 2 * pi
    c = t > 0.6 ? 0.6 : t < -0.6 ? -0.6 : t
    printf "%.3f %.4f %d\n", sqrt(dx * dx + dz * dz), t, c / k }'
}
steer() {
  local mode=$1 dump=$2 tx=$3 tz=$4 secs=${5:-$QM_WAIT} pid=${6:-} w=0 run=0 pose dist="" turn px t0 wall
  wall=$((SECONDS + QM_CEILING))
  t0=$(hud_value "$dump" clock)
  while ((SECONDS < wall)); do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then break; fi
    [ -n "$t0" ] || t0=$(hud_value "$dump" clock)
    [ -n "$t0" ] && clock_passed "$dump" "$t0" "$secs" && break
    pose=$(hud_pose "$dump")
    if [ -z "$pose" ]; then sleep 0.05; continue; fi
    read -r dist turn px < <(steer_turn "$pose" "$tx" "$tz")
    if [ "$mode" = walk ] && awk -v d="$dist" 'BEGIN { exit !(d < 0.25) }'; then break; fi
    if [ "$mode" = face ] && awk -v t="$turn" 'BEGIN { exit !(t < 0.02 && t > -0.02) }'; then break; fi
    [ "$px" != 0 ] && xdotool mousemove_relative -- "$px" 0
    if [ "$mode" = walk ]; then
      if awk -v t="$turn" 'BEGIN { exit !(t < 0.5 && t > -0.5) }'; then
        if ((w)); then keep_key_acting "$dump" w; else hold "$dump" w; w=1; fi
      else
        ((w)) && { let_go w; w=0; }
      fi
      # Far from the point and heading for it: run (Shift), as a player would down a hall.
      if ((w)) && awk -v d="$dist" -v t="$turn" 'BEGIN { exit !(d > 2.5 && t < 0.2 && t > -0.2) }'; then
        ((run)) || { hold_key shift; run=1; }
      else
        ((run)) && { let_go shift; run=0; }
      fi
    fi
    # The next look at the trace waits for a frame that took this correction.
    wait_frames "$dump" 2 "$pid" || break
  done
  ((run)) && let_go shift
  ((w)) && let_go w
  if [ "$mode" = walk ]; then
    # Come to rest: the pose holds still over a few frames (a few seconds of the game at most).
    local at="" since=0 x z y f
    t0=$(hud_value "$dump" clock)
    while ((SECONDS < wall)) && ! clock_passed "$dump" "${t0:-0}" 5; do
      read -r x z y f < <(hud_pose_frames "$dump")
      [ -n "${f:-}" ] || break
      if [ "$x $z $y" != "$at" ]; then at="$x $z $y"; since=$f; elif ((f - since >= 6)); then break; fi
      sleep 0.05
    done
  fi
  pose=$(hud_pose "$dump")
  echo "steer $mode $tx $tz: at $pose after ${SECONDS}s of the test"
  case $mode in
    walk) awk -v p="$pose" -v tx="$tx" -v tz="$tz" 'BEGIN { split(p, a, " "); dx = tx - a[1]; dz = tz - a[2]
            exit !(dx * dx + dz * dz < 0.25) }' ;;
    face) [ -n "$dist" ] && awk -v t="$turn" 'BEGIN { exit !(t < 0.02 && t > -0.02) }' ;;
  esac
}

# walk_to DUMP X Z [SECS] [PID] and face_to DUMP X Z [SECS] [PID]: steer's two modes.
walk_to() { steer walk "$@"; }
face_to() { steer face "$@"; }

# start_game_at_title FOLDER APPDATA DUMP [VAR=value ...] [-- ARGS...]: starts FOLDER/quillmere in a
# 960 × 540 window (a SHOTWH among the VARs replaces it) with its per-user folder in APPDATA, its
# save at APPDATA/save.ini and the HUDDUMP trace at DUMP, waits for the window and the title menu,
# and gives the window the focus with the pointer resting in a corner (over an item it would pick
# that item; it waits off the window meanwhile). Sets PID and WID.
start_game_at_title() {
  local dir=$1 appdata=$2 dump=$3; shift 3
  rm -f "$dump"
  xdotool mousemove 1599 899
  start_game "$dir" SHOTWH=960x540 LOCALAPPDATA="$appdata" TALKSAVE="$appdata/save.ini" HUDDUMP="$dump" "$@"
  PID=$QM_PID
  WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
  wait_for_huddump "$dump" '"QUILLMERE"' "$QM_WAIT" "$PID" || fail "the title menu never showed"
  wait_for_focus "$WID" || fail "the window never took the focus"
  wait_for_huddump "$dump" '^focus 1$' "$QM_WAIT" "$PID" || fail "the game never saw the focus"
  xdotool mousemove --window "$WID" 4 4
}

# say DUMP TEXT [SECS]: waits until the visitor waits for an answer ("awaiting 1"), types TEXT
# and waits until the game has counted its letters, then Return, and waits until the line was
# taken ("awaiting 0"). A lost letter is not typed again (the line would come out garbled): the
# test fails instead.
say() {
  local dump=$1 text=$2 secs=${3:-$QM_WAIT} before want
  wait_for_huddump "$dump" '^awaiting 1$' "$secs" "${PID:-}" || fail "the visitor never waited for '$text'"
  before=$(hud_presses "$dump")
  # Shifted keys may come with no key code of their own: count the plain ones only.
  want=$(printf '%s' "$text" | tr -cd 'a-z0-9 ' | wc -c)
  xdotool type --delay 30 -- "$text"
  wait_until "$dump" "$secs" "${PID:-}" presses_reached "$dump" "$((before + want))" ||
    fail "the game did not take every letter of '$text'"
  send_input "$dump" xdotool key Return
  wait_for_huddump "$dump" '^awaiting 0$' "$secs" "${PID:-}" || fail "the typed line '$text' was not taken"
  echo "said '$text' after ${SECONDS}s of the test"
}

# open_door DUMP pull|push: opens the door the player faces until the crosshair no longer rests
# on it: E held and the pointer drawn back (pull) or pushed forward (push) drags the leaf. After
# each try the prompt is watched for a while: "Door" back under the crosshair means the leaf did
# not swing clear, and the hand tries again. Fails the test when it will not open.
open_door() {
  local dump=$1 how=$2 try i dy=40
  [ "$how" = push ] && dy=-40
  wait_for_huddump "$dump" '^prompt Door$' "$QM_WAIT" "${PID:-}" || fail "not facing a door"
  for ((try = 0; try < 6; try++)); do
    hold "$dump" e
    # The leaf follows the pointer at a bounded speed: the hand moves for a moment of game time.
    for ((i = 0; i < 15; i++)); do xdotool mousemove_relative -- 0 "$dy"; wait_game_time "$dump" 0.1; done
    let_go e
    if ! wait_for_huddump "$dump" '^prompt Door$' 2 "${PID:-}" 2>/dev/null; then
      echo "door opened ($how) after ${SECONDS}s of the test"
      return 0
    fi
  done
  fail "the door would not open ($how)"
}

# walk_bedside_to_visit DUMP: the first night's route from the bedside: door 1 pulled open, down
# the hall and up to the front door, facing it, until the visit begins (its prompt comes up).
# Fails the test when a step cannot be taken.
walk_bedside_to_visit() {
  local dump=$1 p
  for p in "5.8 14.9" "7.1 14.9" "7.1 13.2"; do
    # shellcheck disable=SC2086
    walk_to "$dump" $p "$QM_WAIT" "${PID:-}" || fail "could not walk to $p"
  done
  face_to "$dump" 7.25 12.0 "$QM_WAIT" "${PID:-}" || fail "could not face door 1"
  open_door "$dump" pull
  for p in "7.25 11.3" "21.0 11.2375"; do
    # shellcheck disable=SC2086
    walk_to "$dump" $p "$QM_WAIT" "${PID:-}" || fail "could not walk to $p"
  done
  walk_until "$dump" '^prompt Front door   RMB peephole$' "$QM_WAIT" "${PID:-}" ||
    fail "the visit did not begin at the front door"
  echo "the visit began after ${SECONDS}s of the test"
}

# menu_item N: the trace's highlight of item N of the title and pause menus, as a pattern.
menu_item() { echo "^box 67,$((101 + 15 * $1)),119,14 "; }

# enter_night DUMP N [BEDSIDE]: Enter on the title's cursor (New Game or Continue) leaves the
# title; waits for night N and the player at the bedside (BEDSIDE, a pose pattern, names it more
# closely where a test needs that).
enter_night() {
  local dump=$1 night=$2 bedside=${3:-'^pose 5\.1 1\.6 15\.4 '}
  press_key "$dump" Return '!"QUILLMERE"'
  wait_for_huddump "$dump" "^night $night\$" "$QM_WAIT" "${PID:-}" || fail "the game is not at night $night"
  wait_for_huddump "$dump" "$bedside" "$QM_WAIT" "${PID:-}" || fail "night $night did not start at the bedside"
}

# quit_to_menu DUMP: from play, Escape pauses (on the pause menu already, it would resume: it is
# not pressed); the cursor goes down to Quit to Menu and Enter asks; the confirm screen starts on
# Back, so Up, then Enter confirms: back on the title.
quit_to_menu() {
  local dump=$1 n
  dump_matches "$dump" '"PAUSED"' || press_key "$dump" Escape '"PAUSED"'
  for n in 1 2 3; do press_key "$dump" Down "$(menu_item $n)"; done
  press_key "$dump" Return '"QUIT TO MENU"'
  press_key "$dump" Up '^box 179,98,4,4 '
  press_key "$dump" Return '"QUILLMERE"'
}

# wait_visit_end DUMP LOG NIGHT OUTCOME: waits for "NIGHT<NIGHT> <OUTCOME>" in the game's LOG,
# logged some game-seconds after the visit ends, then for the trace's outcome line to agree.
wait_visit_end() {
  local dump=$1 log=$2 night=$3 outcome=$4
  wait_for_game_log "$dump" "$log" "^NIGHT$night $outcome\$" "$QM_WAIT" "${PID:-}" ||
    fail "no 'NIGHT$night $outcome' in the log"
  wait_for_huddump "$dump" "^outcome $outcome\$" "$QM_WAIT" "${PID:-}" ||
    fail "the trace does not say the visit ended $outcome"
}

# close_game: asks the window to close and expects the game to end with 0.
close_game() {
  wmctrl -i -c "$WID" || fail "could not ask the window to close"
  wait_exit "$PID"; [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after closing the window"
}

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

# start_game FOLDER [VAR=value ...]: starts FOLDER/quillmere from / (so it finds its files through
# its own folder, not the current one) with the given environment. Its output goes to
# FOLDER/stdout.txt and fail() shows FOLDER/quillmere.log. Sets QM_PID.
start_game() {
  local dir=$1; shift
  QM_LOG="$dir/quillmere.log"
  start_bg "$dir/stdout.txt" env -C / "$@" "$dir/quillmere"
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

# hold_key KEY / let_go KEY: a key held down until let go (or until the test ends).
hold_key() { QM_HELD_KEYS+=("$1"); xdotool keydown "$1"; }
let_go() { xdotool keyup "$1"; }

# ---- The HUDDUMP trace ----------------------------------------------------------------------
# The game rewrites the file HUDDUMP names whenever the overlay or its state lines change: the
# decoded overlay, then "pose X EYE Z yaw YAW pitch PITCH", "prompt TEXT", "night N",
# "outcome TAG" and "awaiting 0|1". The helpers below read it to wait for a screen and to steer
# by what it says.

# wait_for_huddump DUMP REGEX [SECS] [PID]: waits until a line of the trace matches the extended
# REGEX. On a timeout (or when process PID ends first) it shows the last trace on stderr.
wait_for_huddump() {
  local dump=$1 re=$2 secs=${3:-$QM_WAIT} pid=${4:-}
  wait_for_log_line "$dump" "$re" "$secs" "$pid" && return 0
  echo "--- HUDDUMP $dump, waiting for '$re'" >&2
  cat "$dump" >&2 2>/dev/null
  return 1
}

# hud_pose DUMP: prints "X Z YAW" of the pose line (metres, radians), nothing before the first.
hud_pose() { awk '$1 == "pose" && $5 == "yaw" {x = $2; z = $4; y = $6} END {if (y != "") print x, z, y}' "$1" 2>/dev/null; }

# The mouse-look scale of the default settings: radians of yaw per pixel of pointer motion.
QM_YAW_PER_PIXEL=${QM_YAW_PER_PIXEL:-0.0011}

# steer walk|face DUMP X Z [SECS] [PID]: steers the player as a player would, by the pose the
# trace reports: pointer motion turns toward the point (X, Z), W is held while the heading is
# roughly right, Shift too while the point is far. "walk" lets go of W within 0.25 m of the
# point and passes when the player has come to rest within 0.5 m of it (he slides a little, more
# on slow frames); "face" stops once the heading is within 0.02 rad. Each correction waits for the
# trace to show a frame after it, so slow frames cost time, not accuracy. Returns 1 (keys
# released) when SECS pass first or process PID ends; prints the pose reached.
steer() {
  local mode=$1 dump=$2 tx=$3 tz=$4 secs=${5:-$QM_WAIT} pid=${6:-} end w=0 run=0 pose dist turn px i
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then break; fi
    pose=$(hud_pose "$dump")
    if [ -z "$pose" ]; then sleep 0.05; continue; fi
    read -r dist turn px < <(awk -v p="$pose" -v tx="$tx" -v tz="$tz" -v k="$QM_YAW_PER_PIXEL" 'BEGIN {
      split(p, a, " "); dx = tx - a[1]; dz = tz - a[2]; pi = 3.14159265
      t = atan2(dx, dz) - a[3]; while (t > pi) t -= 2 * pi; while (t < -pi) t += 2 * pi
      c = t > 0.6 ? 0.6 : t < -0.6 ? -0.6 : t
      printf "%.3f %.4f %d\n", sqrt(dx * dx + dz * dz), t, c / k }')
    if [ "$mode" = walk ] && awk -v d="$dist" 'BEGIN { exit !(d < 0.25) }'; then break; fi
    if [ "$mode" = face ] && awk -v t="$turn" 'BEGIN { exit !(t < 0.02 && t > -0.02) }'; then break; fi
    [ "$px" != 0 ] && xdotool mousemove_relative -- "$px" 0
    if [ "$mode" = walk ]; then
      if awk -v t="$turn" 'BEGIN { exit !(t < 0.5 && t > -0.5) }'; then
        ((w)) || { hold_key w; w=1; }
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
    for ((i = 0; i < 40; i++)); do
      sleep 0.05
      [ "$(hud_pose "$dump")" != "$pose" ] && break
    done
  done
  ((run)) && let_go shift
  ((w)) && let_go w
  if [ "$mode" = walk ]; then
    # Come to rest: the pose holds still over a few frames.
    local still=0 before
    pose=$(hud_pose "$dump")
    for ((i = 0; i < 50 && still < 6; i++)); do
      sleep 0.1
      before=$pose; pose=$(hud_pose "$dump")
      if [ "$pose" = "$before" ]; then still=$((still + 1)); else still=0; fi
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

# wait_for_huddump_gone DUMP REGEX [SECS] [PID]: waits until no line of the trace matches REGEX.
wait_for_huddump_gone() {
  local dump=$1 re=$2 secs=${3:-$QM_WAIT} pid=${4:-} end
  end=$((SECONDS + secs))
  while ((SECONDS < end)); do
    [ -f "$dump" ] && ! grep -qE -- "$re" "$dump" 2>/dev/null && return 0
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  echo "--- HUDDUMP $dump, waiting for '$re' to go" >&2
  cat "$dump" >&2 2>/dev/null
  return 1
}

# walk_to DUMP X Z [SECS] [PID] and face_to DUMP X Z [SECS] [PID]: steer's two modes.
walk_to() { steer walk "$@"; }
face_to() { steer face "$@"; }

# start_game_at_title FOLDER APPDATA DUMP [VAR=value ...]: starts FOLDER/quillmere in a 960 × 540
# window with its per-user folder in APPDATA, its save at APPDATA/save.ini and the HUDDUMP trace at
# DUMP, waits for the window and the title menu, and gives the window the focus with the pointer
# resting in a corner (over an item it would pick that item). Sets PID and WID.
start_game_at_title() {
  local dir=$1 appdata=$2 dump=$3; shift 3
  rm -f "$dump"
  start_game "$dir" SHOTWH=960x540 LOCALAPPDATA="$appdata" TALKSAVE="$appdata/save.ini" HUDDUMP="$dump" "$@"
  PID=$QM_PID
  WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
  wait_for_huddump "$dump" '"QUILLMERE"' "$QM_WAIT" "$PID" || fail "the title menu never showed"
  wait_for_focus "$WID" || fail "the window never took the focus"
  xdotool mousemove --window "$WID" 4 4
}

# press_key DUMP KEY REGEX: one key, then waits for the trace to show its effect, a line matching
# REGEX (with a leading "!", no line matching the rest); two keys in one frame would count once.
# On a loaded machine a key now and then never reaches the game: when nothing shows for ten
# seconds it is pressed once more (a second step the first one did take shows as a wrong state
# later). Fails the test when the effect never shows.
press_key() {
  local dump=$1 key=$2 re=$3 wait=wait_for_huddump
  if [ "${re:0:1}" = "!" ]; then re=${re:1}; wait=wait_for_huddump_gone; fi
  xdotool key "$key"
  $wait "$dump" "$re" 10 "${PID:-}" 2>/dev/null && return 0
  echo "'$key' showed nothing in 10 s; pressing it again"
  xdotool key "$key"
  $wait "$dump" "$re" "$QM_WAIT" "${PID:-}" || fail "'$key' never led to '$3'"
}

# say DUMP TEXT [SECS]: waits until the visitor waits for an answer ("awaiting 1"), types TEXT
# with Return, and waits until the line was taken ("awaiting 0").
say() {
  local dump=$1 text=$2 secs=${3:-$QM_WAIT}
  wait_for_huddump "$dump" '^awaiting 1$' "$secs" "${PID:-}" || fail "the visitor never waited for '$text'"
  xdotool type --delay 30 -- "$text"
  xdotool key Return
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
    hold_key e
    # The leaf follows the pointer at a bounded speed: the hand moves for a moment.
    for ((i = 0; i < 15; i++)); do xdotool mousemove_relative -- 0 "$dy"; sleep 0.1; done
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
  local dump=$1 came p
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
  hold_key w
  wait_for_huddump "$dump" '^prompt Front door   RMB peephole$' "$QM_WAIT" "${PID:-}"; came=$?
  let_go w
  [ "$came" = 0 ] || fail "the visit did not begin at the front door"
  echo "the visit began after ${SECONDS}s of the test"
}

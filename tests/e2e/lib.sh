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

# Ends every process group this test started, then removes its folders. Runs on every exit.
qm_cleanup() {
  local pg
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

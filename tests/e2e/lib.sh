# Shared helpers of the end-to-end tests. They run under the X server named by DISPLAY (the test
# script starts Xvfb with openbox) and on the Vulkan driver named by VK_DRIVER_FILES (lavapipe).
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

# Makes a private copy of the program folder (hard links where possible) so parallel tests each
# have their own log file. Prints the new folder.
private_game_dir() {
  local src=$1 dst
  dst=$(mktemp -d "${TMPDIR:-/tmp}/qm-e2e.XXXXXX")
  for f in "$src"/quillmere "$src"/*.so*; do cp -l "$f" "$dst/" 2>/dev/null || cp "$f" "$dst/"; done
  for d in assets shaders music; do [ -e "$src/$d" ] && ln -s "$src/$d" "$dst/$d"; done
  echo "$dst"
}

# Waits up to $2 seconds for a top-level window whose name is exactly $1; prints its id.
wait_window() {
  local name=$1 secs=${2:-30} id="" i
  for ((i = 0; i < secs * 10; i++)); do
    id=$(xdotool search --name "^${name}\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and sets EXIT_CODE to its
# exit code (124 when it did not end and was killed). Not for use inside $( ): a subshell cannot
# wait for its parent's children.
wait_exit() {
  local pid=$1 secs=${2:-20} i
  for ((i = 0; i < secs * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; EXIT_CODE=$?; return 0; fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  EXIT_CODE=124
}

# Checks that a screenshot shows a real frame: not black, and not noise (a real frame changes
# little when it is shrunk and blown up again; uninitialised memory changes a lot).
check_frame() {
  local png=$1 mean rough
  mean=$(convert "$png" -colorspace Gray -format '%[fx:mean]' info:)
  rough=$(convert "$png" \( +clone -scale 12.5% -scale 800% \) -compose difference -composite \
            -colorspace Gray -format '%[fx:mean]' info:)
  echo "frame $png: mean brightness $mean, roughness $rough"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "frame is black (mean $mean)"
  awk -v r="$rough" 'BEGIN { exit !(r < 0.15) }' || fail "frame looks like noise (roughness $rough)"
}

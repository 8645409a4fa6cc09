#!/usr/bin/env bash
# Sound through a real audio server: a private PulseAudio with a null sink, whose monitor parec
# records. A probe plays one knock the way the game does (quiet, then a knock that rings out);
# then the game runs against the same server: it opens the device (it does not say it runs
# silent), its music is heard on the sink, and closing the window ends it with 0.
# usage: sound_pulse.sh <program folder> <knock probe>
. "$(dirname "$0")/lib.sh"
for tool in pulseaudio pactl parec python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
PA=$(private_dir)
mkdir -p "$PA/home" "$PA/run" && chmod 700 "$PA/run"
start_bg "$PA/pulse.log" env HOME="$PA/home" XDG_RUNTIME_DIR="$PA/run" XDG_CONFIG_HOME="$PA/home/.config" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
  --load="module-null-sink sink_name=qm_null rate=48000" \
  --load="module-native-protocol-unix socket=$PA/native auth-anonymous=1"
PULSE_PID=$QM_PID
export PULSE_SERVER="unix:$PA/native"
end=$((SECONDS + QM_WAIT))
until pactl info >/dev/null 2>&1; do
  kill -0 "$PULSE_PID" 2>/dev/null || { cat "$PA/pulse.log" >&2; fail "PulseAudio ended at start-up"; }
  ((SECONDS < end)) || { cat "$PA/pulse.log" >&2; fail "PulseAudio did not answer"; }
  sleep 0.1
done

# Records the sink's monitor into $1 (raw 48 kHz stereo 16-bit); sets REC_PID. Returns once
# the recording runs (its file has grown past 50 ms).
record() {
  start_bg "$1.txt" parec --device=qm_null.monitor --format=s16le --rate=48000 --channels=2 --raw "$1"
  REC_PID=$QM_PID
  local end=$((SECONDS + QM_WAIT))
  until [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt 9600 ]; do
    ((SECONDS < end)) || fail "parec recorded nothing"
    sleep 0.05
  done
}
# waits until recording $1 holds $2 more seconds than it did when called
wait_recorded() {
  local want=$(( $(stat -c %s "$1") + $2 * 192000 )) end=$((SECONDS + QM_WAIT))
  until [ "$(stat -c %s "$1")" -ge "$want" ]; do
    ((SECONDS < end)) || fail "the recording stopped growing"
    sleep 0.05
  done
}
# Prints the loudest 20 ms window (RMS, full scale 1) and the quietest one before it.
loudness() {
  python3 - "$1" <<'PY'
import array, math, sys
raw = open(sys.argv[1], 'rb').read()
s = array.array('h')
s.frombytes(raw[: len(raw) // 2 * 2])
w = 1920  # 20 ms of stereo samples
rms = [math.sqrt(sum(x * x for x in s[i:i + w]) / w) / 32768 for i in range(0, len(s) - w, w)]
loud = max(range(len(rms)), key=lambda i: rms[i]) if rms else 0
quiet = min(rms[:loud]) if loud > 0 else 1.0
print(f"{rms[loud] if rms else 0:.5f} {quiet:.5f} {loud * 0.02:.2f}")
PY
}

GAME=$(private_game_dir "$1")
# 1. A knock out of silence.
record "$GAME/knock.raw"
start_bg "$GAME/probe.txt" "$2" "$GAME"
PROBE=$QM_PID
wait_exit "$PROBE"; code=$EXIT_CODE
wait_recorded "$GAME/knock.raw" 1
stop_group "$REC_PID"
[ "$code" = 0 ] || { cat "$GAME/probe.txt" "$GAME/quillmere.log" 2>/dev/null; fail "the probe ended with $code (2: no device)"; }
read -r peak quiet at < <(loudness "$GAME/knock.raw")
echo "knock: loudest 20 ms RMS $peak at $at s, quietest before it $quiet"
awk -v p="$peak" -v q="$quiet" 'BEGIN { exit !(p > 0.02 && q < 0.001) }' || fail "no knock out of silence on the sink"
rm -f "$GAME/quillmere.log"

# 2. The game against the same server.
record "$GAME/game.raw"
start_game "$GAME" SHOTWH=640x360
PID=$QM_PID
WID=$(wait_window Quillmere "$QM_WAIT" "$PID") || fail "no window named Quillmere"
wait_for_log_line "$GAME/quillmere.log" '^RT: [0-9]+ meshes' "$QM_WAIT" "$PID" || fail "the game did not finish its start-up"
wait_recorded "$GAME/game.raw" 3
wmctrl -i -c "$WID" || fail "could not ask the window to close"
wait_exit "$PID"; code=$EXIT_CODE
stop_group "$REC_PID"
echo "--- quillmere.log"; cat "$GAME/quillmere.log"
[ "$code" = 0 ] || fail "exit code $code after closing the window"
! grep -q 'running silent' "$GAME/quillmere.log" || fail "the game found no device on the PulseAudio server"
read -r peak quiet at < <(loudness "$GAME/game.raw")
echo "game: loudest 20 ms RMS $peak at $at s"
awk -v p="$peak" 'BEGIN { exit !(p > 0.005) }' || fail "nothing of the game was heard on the sink"
echo "PASS"

#!/usr/bin/env bash
# Builds everything and runs every test: the main build's tests (unit, tools, end to end under a
# private Xvfb with software Vulkan), the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a bounded time, and the Windows build
# (cross-compiled with MinGW-w64) with its unit tests and a window test under Wine.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"
start=$(date +%s)
bash "$ROOT/scripts/deps.sh" --windows
. "${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}/env.sh"

# A private X server (with a window manager, which fullscreen needs) on a free display.
mkdir -p "$ROOT/build"
export XDG_RUNTIME_DIR="$ROOT/build/xdg"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
disp=90; while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp+1)); done
Xvfb ":$disp" -screen 0 1600x900x24 -nolisten tcp >"$ROOT/build/xvfb.log" 2>&1 &
XVFB_PID=$!
WM_PID=""
WINE_UP=""
cleanup() {
  [ -n "$WINE_UP" ] && WINEPREFIX="$ROOT/build-win/wine" /usr/lib/wine/wineserver -k 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$disp"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$ROOT/build/openbox.log" 2>&1 & WM_PID=$!

# Builds one configuration; its output goes to a log that is shown only when the build fails.
build() {
  local dir=$1; shift
  echo "== build $(basename "$dir") ($*)"
  mkdir -p "$dir"
  if ! { cmake -S "$ROOT" -B "$dir" -G Ninja "$@" && cmake --build "$dir"; } >"$dir.log" 2>&1; then
    tail -n 150 "$dir.log"; echo "build failed: $dir (whole log: $dir.log)"; exit 1
  fi
}
build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_BENCH=OFF
build "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# The Windows build. Its tests run under Wine, in a fresh prefix inside the build folder, on the
# same X server and lavapipe (Vulkan under Wine needs a display). The Wine server and its services
# start here, outside the build and ctest: started by a test they would inherit ctest's output
# pipe and hold it open. The test discovery already runs the programs during the build.
export WINEPREFIX="$ROOT/build-win/wine" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
rm -rf "$WINEPREFIX"; mkdir -p "$WINEPREFIX"
WINE_UP=1
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
build "$ROOT/build-win" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BENCH=OFF -DQM_HOST_TOOLS="$ROOT/build/tools"

status=0
SUMMARY="$ROOT/build/ctest-summary.txt"
: >"$SUMMARY"
# Runs ctest in a build folder and keeps its "x% tests passed, n tests failed out of m" line.
run_ctest() {
  local dir=$1; shift
  local out="$dir/ctest-output.txt"
  (cd "$dir" && "$@" ctest -j"$JOBS" --output-on-failure "${CTEST_ARGS[@]}") 2>&1 | tee "$out" || status=1
  grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" >>"$SUMMARY" || true
}
echo "== tests"
# Among them the window test once more with empty shader caches (e2e_game_window_cold_cache), as
# on a machine that never ran the game, and the test that a failing e2e test leaves no process.
CTEST_ARGS=(-LE fuzz); run_ctest "$ROOT/build" env
echo "== unit tests under sanitizers"
CTEST_ARGS=(-L unit); run_ctest "$ROOT/build-asan" env ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
echo "== fuzzing"
CTEST_ARGS=(-L fuzz); run_ctest "$ROOT/build-fuzz" env
echo "== Windows build under Wine"
# The unit tests and the Windows window test; the other end-to-end tests drive the Linux programs.
CTEST_ARGS=(-L "unit|wine"); run_ctest "$ROOT/build-win" env
echo "== all tests took $(( $(date +%s) - start )) s"
total=$(awk '{n += $NF} END {print n + 0}' "$SUMMARY")
failed=$(awk '{for (i = 1; i < NF; i++) if ($(i + 1) ~ /^tests?$/ && $(i + 2) == "failed") n += $i} END {print n + 0}' "$SUMMARY")
[ "$status" = 0 ] || [ "$failed" -gt 0 ] || failed=1
echo "tests: $((total - failed)) passed, $failed failed"
exit $status

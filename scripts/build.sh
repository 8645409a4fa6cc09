#!/usr/bin/env bash
# Installs the dependencies (scripts/deps.sh) and builds the game into build/ (or $1).
# With --windows as the first argument it builds the Windows x64 game instead, into build-win/
# (or $2): the generators come from a Linux build in build/, the programs are cross-compiled.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = --windows ]; then
  shift
  WINBUILD="${1:-$ROOT/build-win}"
  shift || true
  bash "$ROOT/scripts/deps.sh" --windows
  . "${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}/env.sh"
  cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ROOT/build"
  cmake -S "$ROOT" -B "$WINBUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BENCH=OFF -DQM_TESTS=OFF -DQM_HOST_TOOLS="$ROOT/build/tools" "$@" >/dev/null
  cmake --build "$WINBUILD"
  exit 0
fi
BUILD="${1:-$ROOT/build}"
bash "$ROOT/scripts/deps.sh"
. "${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}/env.sh"
shift || true
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD"

#!/usr/bin/env bash
# Installs the dependencies (scripts/deps.sh) and builds the game into build/ (or $1).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
bash "$ROOT/scripts/deps.sh"
. "${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}/env.sh"
shift || true
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD"

#!/usr/bin/env bash
# Builds the game and runs it from its own folder (build/game/quillmere).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/build.sh" "$ROOT/build"
. "${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}/env.sh"
exec "$ROOT/build/game/quillmere" "$@"

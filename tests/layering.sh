#!/usr/bin/env bash
# The shell sits on top: no subsystem below it includes anything from src/app.
set -u
src="$1/src"
hits=$(grep -rnE '#include\s+"app/' "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/app/")
if [ -n "$hits" ]; then
  echo "subsystems include the shell:"; echo "$hits"; exit 1
fi
echo "no subsystem includes src/app"

#!/usr/bin/env bash
# The folders of src/ stand in layers, lowest first; a folder includes only its own headers and
# those of folders on lower layers. Folders sharing a layer (render, creature, audio) do not
# include each other either. A folder missing from the table is reported, so a new one gets a
# layer before it gets includes.
set -u
src="$1/src"

layers=(
  "platform"
  "talk"
  "world"
  "render creature audio"
  "story"
  "ui"
  "interact"
  "app"
)

declare -A level=()
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do level[$folder]=$i; done
done

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [ -z "${level[$folder]+set}" ]; then
    echo "src/$folder has no layer in tests/layering.sh"
    status=1
    continue
  fi
  # Every include of a src/ folder, quoted or bracketed, with or without a leading "../".
  while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    target=$(printf '%s\n' "$hit" | sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\.\/)*([A-Za-z0-9_]+)\/.*/\2/')
    [ "$target" = "$folder" ] && continue
    [ -z "${level[$target]+set}" ] && continue  # not one of ours (SDL3/, Jolt/, sys/)
    if [ "${level[$target]}" -ge "${level[$folder]}" ]; then
      echo "src/$folder includes src/$target, which is not below it: ${hit#"$src/"}"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*[A-Za-z0-9_]+/' "$dir" \
             --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp')
done

if [ "$status" -eq 0 ]; then
  echo "every src/ folder includes only itself and the folders below it"
fi
exit "$status"

#!/usr/bin/env bash
# hud_render writes every named state as a 426 × 240 PNG with quads in it, and refuses an unknown
# state with exit code 2 and a message, writing nothing.
# usage: hud_render_test.sh <hud_render program>
set -u
TOOL=$1
OUT=$(mktemp -d); trap 'rm -rf "$OUT"' EXIT
cd "$OUT" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

states=$("$TOOL" --list) || fail "--list failed"
[ "$(echo "$states" | wc -l)" -ge 10 ] || fail "too few states: $states"
for s in $states; do
  line=$("$TOOL" "$s" "$OUT/$s.png") || fail "$s: exit code $?"
  case "$line" in "$s: "*" quads") ;; *) fail "$s: printed '$line'" ;; esac
  [ "${line#"$s: "}" != "0 quads" ] || fail "$s drew nothing"
  # PNG signature, then IHDR with width 426 and height 240.
  head=$(od -An -tx1 -N24 "$OUT/$s.png" | tr -d ' \n')
  [ "$head" = "89504e470d0a1a0a0000000d49484452000001aa000000f0" ] || fail "$s: not a 426x240 PNG ($head)"
done

"$TOOL" no-such-state "$OUT/x.png" 2>"$OUT/err"; rc=$?
[ "$rc" = 2 ] || fail "an unknown state exits $rc, not 2"
grep -q "no state named no-such-state" "$OUT/err" || fail "no message for an unknown state: $(cat "$OUT/err")"
[ ! -e "$OUT/x.png" ] || fail "an unknown state wrote a file"
echo "PASS"

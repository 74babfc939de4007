#!/usr/bin/env bash
# Re-encodes generated pictures as palette PNGs (pngquant) where that costs no visible quality:
# a picture that cannot keep a quality of 85 (of 100), or would not get smaller, is left as it
# is. Prints the size before and after.
# Usage: scripts/quantise-pictures.sh PNGQUANT FOLDER PATTERN   (e.g. "ball_skin_*.png")
set -euo pipefail
pngquant=$1
shopt -s nullglob
set -- "$2"/$3
[ $# -gt 0 ] || { echo "quantise-pictures: no pictures match $3" >&2; exit 1; }
before=$(cat "$@" | wc -c)
for picture in "$@"; do
  rc=0
  "$pngquant" --quality=85-100 --speed 4 --strip --skip-if-larger --force --ext .png -- "$picture" || rc=$?
  # 98: would be larger, 99: would lose too much; both keep the original.
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 98 ] && [ "$rc" -ne 99 ]; then
    echo "quantise-pictures: pngquant failed on $picture (exit $rc)" >&2
    exit 1
  fi
done
after=$(cat "$@" | wc -c)
echo "quantise-pictures: $# pictures, $before bytes before, $after bytes after"

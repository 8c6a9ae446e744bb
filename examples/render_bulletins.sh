#!/usr/bin/env bash
# Renders bulletins to PNG images with ansilove (Debian package ansilove), as
# a caller's ANSI terminal shows them: to look at them without a terminal.
#
#   bash examples/render_bulletins.sh                  # the sample's, into build-sample/pictures/
#   bash examples/render_bulletins.sh --update-docs    # the sample's, into docs/ (the README's)
#   bash examples/render_bulletins.sh OUTDIR FILE...   # your own: OUTDIR/NAME.png for each FILE
#
# For the sample it makes the bulletins first (examples/run_sample.sh): its
# three, and FIVES from a copy of the sample that names a FIVES bulletin
# (build-sample/fives/), so that the sample itself stays as it is. The
# tracked pictures in docs/ are rewritten only with --update-docs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v ansilove >/dev/null; then
  echo "ansilove is not installed; on Debian: apt-get install ansilove" >&2
  exit 1
fi

if [ $# -eq 0 ] || { [ $# -eq 1 ] && [ "$1" = --update-docs ]; }; then
  bash "$root/examples/run_sample.sh" >/dev/null
  if [ $# -eq 1 ]; then
    out="$root/docs"
  else
    out="$root/build-sample/pictures"
  fi
  fives="$root/build-sample/fives"
  rm -rf "$fives"
  cp -r "$root/build-sample/sample" "$fives"
  (cd "$fives" && "$root/build-sample/editor/vexalcfg" --set fivesfile=fives.ans sample.cfg &&
    "$root/build-sample/generator/vexal" sample.cfg)
  files=("$root"/build-sample/sample/{apex,dregs,tally}.ans "$fives/fives.ans")
elif [ $# -ge 2 ]; then
  out="$1"
  shift
  files=("$@")
else
  echo "usage: $0 [--update-docs | OUTDIR BULLETIN...]" >&2
  exit 2
fi

mkdir -p "$out"
for file in "${files[@]}"; do
  name="$(basename "$file")"
  png="$out/${name%.*}.png"
  # -q: no banner; -c 80: the width of a caller's screen.
  ansilove -q -c 80 -o "$png" "$file"
  echo "$png"
done

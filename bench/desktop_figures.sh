#!/usr/bin/env bash
# The desktop game's two start-up figures, each the median of several runs:
#   peak memory of `rallybrawl --headless --demo` (maximum resident set, /usr/bin/time -v), goal <= 200 MB;
#   time from start to the first drawn frame of the main screen in a window (Xvfb), goal <= 300 ms.
# Usage: bench/desktop_figures.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
game="$build/rallybrawl"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

for i in $(seq "$runs"); do
  /usr/bin/time -v "$game" --headless --demo --server http://127.0.0.1:9 --data-dir "$data/demo$i" \
    2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6}'
done | median | awk '{printf "peak memory of --headless --demo: %.1f MB (median of runs)\n", $1 / 1024}'

for i in $(seq "$runs"); do
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --mute --frames 30 --data-dir "$data/window$i" 2>&1 |
    awk '/first frame drawn/ {print $4}'
done | median | awk '{printf "first frame of the main screen: %d ms after start (median of runs)\n", $1}'

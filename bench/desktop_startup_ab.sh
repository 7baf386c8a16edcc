#!/usr/bin/env bash
# The desktop game's start-up side by side with another build: the time from start to the first
# drawn frame of the main screen in a window (Xvfb), as bench/desktop_figures.sh measures it, the two
# builds alternating run by run so that a machine's load falls on both alike; prints each run and
# the medians.
# Usage: bench/desktop_startup_ab.sh OTHER-BUILD-DIR [this build dir] [runs]
set -euo pipefail
other=${1:?the other build folder, e.g. a worktree of main built with scripts/build}
mine=${2:-build}
runs=${3:-15}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
first_frame() {
  xvfb-run -a -s "-screen 0 1280x720x24" "$1/rallybrawl" --mute --frames 30 --server http://127.0.0.1:9 \
    --data-dir "$data/$2" 2>&1 | awk '/first frame drawn/ {print $4}'
}
for i in $(seq "$runs"); do
  echo "other $(first_frame "$other" "o$i")"
  echo "this $(first_frame "$mine" "t$i")"
done | tee "$data/runs"
for side in other this; do
  awk -v s="$side" '$1 == s {print $2}' "$data/runs" | sort -n |
    awk -v s="$side" '{v[NR]=$1} END {printf "%s: first frame %d ms after start (median of %d)\n", s, v[int((NR+1)/2)], NR}'
done

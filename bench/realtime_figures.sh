#!/usr/bin/env bash
# Game seconds per real second in a window (Xvfb) at drawn frame rates capped by --fps, from the
# steps/s of the frame lines rallybrawl.log writes every 5 s: 1.00 means the game keeps real time.
# Usage: bench/realtime_figures.sh [build-dir] [fps ...]   (default: 12 10 5 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
rates=("$@")
[ ${#rates[@]} -gt 0 ] || rates=(12 10 5 4)
game="$build/rallybrawl"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

for fps in "${rates[@]}"; do
  # 11 s of drawn frames: two frame lines, the second over a bout well under way.
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --mute --fps "$fps" --frames $((fps * 11)) --scene fightScene \
    --autoplay --server http://127.0.0.1:9 --data-dir "$data/$fps" >/dev/null 2>&1
  grep -h "^frame:" "$data/$fps/rallybrawl.log" | tail -1 |
    awk -v fps="$fps" '{ for (i = 1; i < NF; i++) { if ($(i+1) == "drawn/s,") d = $i; if ($(i+1) == "steps/s,") s = $i }
      printf "--fps %2d: %s drawn/s, %s steps/s, %.2f game-seconds per real second\n", fps, d, s, s / 60 }'
done

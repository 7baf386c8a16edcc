#!/usr/bin/env bash
# The size of a bout's replay file (before compression): bouts fought headless by scripted input
# and written with --replay-out, each printed with its length and its bytes per 60 s of bout.
# The inputs: the replay tests' scripted bout, and a button masher that presses or turns every
# 4 to 12 steps (about 12 events a second) until the bout ends. Usage: bench/replay_size.sh
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/rallybrawl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/masher_script.py "$work/masher.script"
fight() {
  local name=$1 script=$2 seed=$3 difficulty=$4
  "$game" --headless --scene fightScene --p1 osgood --p2 marisol --state ohio --seed "$seed" --difficulty "$difficulty" \
    --script "$script" --replay-out "$work/$name.rbr" --trace "$work/$name.trace" --server http://127.0.0.1:9 \
    --data-dir "$work/data-$name" >/dev/null
  local bytes steps
  bytes=$(stat -c %s "$work/$name.rbr")
  "$game" --headless --replay "$work/$name.rbr" --trace "$work/$name.watched" --data-dir "$work/w-$name" >/dev/null
  steps=$(wc -l <"$work/$name.watched")
  printf '%-16s %5d steps (%5.1f s): %5d bytes, %5.0f bytes per 60 s\n' "$name" "$steps" "$(echo "$steps / 60" | bc -l)" \
    "$bytes" "$(echo "$bytes * 3600 / $steps" | bc -l)"
}
fight scripted-bout tests/fixtures/replay-bout.script 5 classic
fight masher "$work/masher.script" 1 tough

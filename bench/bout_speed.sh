#!/usr/bin/env bash
# Bout steps a second, this build against another commit's, side by side on one core.
# Usage: bench/bout_speed.sh BASE_COMMIT [ROUNDS] [CORE]   (defaults: 5 rounds, core 1)
#        bench/bout_speed.sh --instructions BASE_COMMIT       (instructions a step, under callgrind)
#
# A headless attract-mode bout (Osgood vs Dunmere in Iowa, seed 3) runs for kShort and for kLong
# frames, each kRepeats times per build and round, the quickest run of each counting. The difference of the two runs' times is the cost of the steps
# between them, once the arena is loaded, so start-up and loading drop out. The builds alternate,
# the one that goes first swapping every round, on the same core. BASE_COMMIT is built once into
# build-bench/<commit> (a worktree of this repository); this tree's build/ must be built already.
set -euo pipefail
cd "$(dirname "$0")/.."
countInstructions=false
if [ "${1:-}" = --instructions ]; then
  countInstructions=true
  shift
fi
base=${1:?usage: bench/bout_speed.sh BASE_COMMIT [ROUNDS] [CORE]}
rounds=${2:-5}
core=${3:-1}
kShort=300   # frames: the arena is loaded and the bout under way
kLong=2100   # frames: 30 s of game later, before the bout ends

sha=$(git rev-parse --short "$base")
baseDir="build-bench/$sha"
if [ ! -x "$baseDir/build/rallybrawl" ]; then
  mkdir -p build-bench
  [ -d "$baseDir" ] || git worktree add --detach "$baseDir" "$sha" >/dev/null
  cmake -S "$baseDir" -B "$baseDir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$baseDir/build" --target rallybrawl >/dev/null
fi
declare -A game=([this]=build/rallybrawl [base]="$baseDir/build/rallybrawl")
for b in this base; do [ -x "${game[$b]}" ] || { echo "no ${game[$b]}" >&2; exit 1; }; done
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

kRepeats=7  # runs of each length; the quickest counts, as other work only ever slows a run down

# Seconds of the quickest of kRepeats runs of `frames` frames.
run() {
  local exe=$1 frames=$2 best="" start end took
  for ((i = 0; i < kRepeats; i++)); do
    start=$(date +%s.%N)
    taskset -c "$core" "$exe" --headless --mute --scene fightScene --p1 Osgood --p2 Dunmere --state IOWA --autoplay \
      --seed 3 --frames "$frames" --server http://127.0.0.1:9 --data-dir "$data/$RANDOM" >/dev/null 2>&1
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}

stepsPerSecond() {
  local exe=$1 short long
  short=$(run "$exe" "$kShort")
  long=$(run "$exe" "$kLong")
  echo "($kLong - $kShort) / ($long - $short)" | bc -l
}

# Instructions of one run of `frames` frames, counted by callgrind: the same on a busy machine.
instructions() {
  local exe=$1 frames=$2
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" --headless --mute --scene fightScene --p1 Osgood \
    --p2 Dunmere --state IOWA --autoplay --seed 3 --frames "$frames" --server http://127.0.0.1:9 \
    --data-dir "$data/$RANDOM" 2>&1 >/dev/null | sed -n 's/.*Collected : //p'
}

if $countInstructions; then
  declare -A perStep=()
  for b in this base; do
    perStep[$b]=$(( ($(instructions "${game[$b]}" "$kLong") - $(instructions "${game[$b]}" "$kShort")) / (kLong - kShort) ))
  done
  printf 'instructions a bout step once loaded: this %d, %s %d: %.2fx fewer\n' "${perStep[this]}" "$sha" \
    "${perStep[base]}" "$(echo "${perStep[base]} / ${perStep[this]}" | bc -l)"
  exit 0
fi

echo "bout steps a second once loaded, core $core, this build against $sha:"
ratios=()
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then order=(this base); else order=(base this); fi
  declare -A rate=()
  for b in "${order[@]}"; do rate[$b]=$(stepsPerSecond "${game[$b]}"); done
  ratio=$(echo "${rate[this]} / ${rate[base]}" | bc -l)
  ratios+=("$ratio")
  printf 'round %d: this %.0f, %s %.0f steps/s: %.2fx\n' "$r" "${rate[this]}" "$sha" "${rate[base]}" "$ratio"
done
printf '%s\n' "${ratios[@]}" | sort -g | awk '{ a[NR] = $1 } END { printf "median ratio %.2fx\n", a[int((NR + 1) / 2)] }'

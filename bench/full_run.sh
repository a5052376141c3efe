#!/usr/bin/env bash
# A full run with all eleven switches against the floor of its design: the
# program reads the user base once per section, so it can never be faster
# than reading the same file eleven times (eleven `cat`s). Generated user
# bases of 1,000,000 users in both record layouts (264 and 414 bytes), each
# read back into the page cache before it is timed: the same bytes take up
# to twice as long to read where the cache holds them as the generator wrote
# them, in small pages, so a floor timed on another layout means nothing.
#
# The run and the floor are timed in turn, pair by pair, on one core, on two
# and on all the cores this script may use (taskset), so that a machine whose
# speed drifts moves both alike; each ratio is printed as min, median and max
# over the pairs, with the run's CPU seconds and peak memory. Then inputs
# that must not be slow paths, timed on one core: a board of 100 users,
# 100,000 ordinary records, 100,000 records of empty lines, and files of
# nothing but CR or NUL.
#
# usage: bench/full_run.sh <build directory>
# RUNS (default 9) sets the pairs; USERS (default 1000000) the size; CORES
# (default "2,3") the two cores, the first of them the one core. BUSY=1 adds
# a run on four cores that are each kept busy by an endless shell loop,
# against the same run on one of them.
set -euo pipefail

build=$(cd "${1:?usage: full_run.sh <build directory>}" && pwd)
runs=${RUNS:-9}
users=${USERS:-1000000}
cores=${CORES:-2,3}
oneCore=${cores%%,*}
stats="$build/talvenmark-stats"
generate="$build/talvenmark-generate-users"
measure="$build/talvenmark-measure"
seed=1
switches=(/1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11)

if [ "$runs" -lt 5 ]; then
  echo "full_run.sh: RUNS must be at least 5 for a median worth reading" >&2
  exit 2
fi
buildType=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
case "$buildType" in
  Release | RelWithDebInfo) ;;
  *) echo "full_run.sh: warning: $build is a '$buildType' build; times mean little without optimisation" >&2 ;;
esac
command -v taskset >/dev/null 2>&1 || { echo "full_run.sh: needs taskset (util-linux)" >&2; exit 2; }
allCores=$(taskset -pc $$ | sed 's/.*: //')

# "min median max" of the numbers on standard input.
spread() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", v[1], m, v[NR] }'
}

# Runs a command ("$@") on the cores `$1` and appends "wall cpu peakKiB" to
# the file `$2`; the command's output is dropped.
timed() {
  local on=$1 into=$2
  shift 2
  taskset -c "$on" "$measure" report.txt "$@" >/dev/null 2>&1 || true
  cat report.txt >>"$into"
  rm -f report.txt
}

# Drops the file `$1` from the page cache and reads it back in.
readBack() {
  dd if="$1" iflag=nocache count=0 status=none 2>/dev/null || true
  cat "$1" >/dev/null
}

floor="for i in 1 2 3 4 5 6 7 8 9 10 11; do cat data/USER.DAT >/dev/null; done"

# A board in the build tree with `$2` users in records of `$1` bytes.
makeBoard() {
  local bytes=$1 count=$2 board="$build/bench/$1-$2"
  mkdir -p "$board/data" "$board/bulletins"
  # The same count, layout and seed give the same file: one made earlier serves.
  if [ "$(cat "$board/data/made-with" 2>/dev/null)" != "$bytes $count $seed" ]; then
    "$generate" --record-bytes "$bytes" "$count" "$seed" "$board/data/USER.DAT"
    echo "$bytes $count $seed" >"$board/data/made-with"
  fi
  printf '%s\r\n' "Benchmark board" "(not read)" "(not read)" "(not read)" "data" "bulletins/STATS" >"$board/quendril.key"
  echo "$board"
}

echo "$(nproc) cores for this script ($allCores), one core: $oneCore, two cores: $cores; $runs pairs of run and floor"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A coreSets=([one]=$oneCore [two]=$cores [all]=$allCores)
for bytes in 264 414; do
  board=$(makeBoard "$bytes" "$users")
  cd "$board"
  readBack data/USER.DAT
  rm -f ./*.times
  for kind in one two all; do
    # A warm-up of each.
    timed "${coreSets[$kind]}" warmup.times "$stats" "${switches[@]}"
    timed "${coreSets[$kind]}" warmup.times sh -c "$floor"
  done
  for ((i = 0; i < runs; i++)); do
    for kind in one two all; do
      timed "${coreSets[$kind]}" "$kind-full.times" "$stats" "${switches[@]}"
      timed "${coreSets[$kind]}" "$kind-floor.times" sh -c "$floor"
    done
  done
  echo
  echo "$users users in $bytes-byte records, $(awk -v b="$(wc -c <data/USER.DAT)" 'BEGIN { printf "%.1f MB", b / 1e6 }'):" \
    "min median max"
  printf '%-5s %-23s %-23s %-23s %-23s %s\n' cores "full run s" "floor s" "full/floor" "CPU s of the run" "peak MiB"
  for kind in one two all; do
    paste -d' ' "$kind-full.times" "$kind-floor.times" >"$kind.pairs"
    printf '%-5s %-23s %-23s %-23s %-23s %s\n' "$kind" \
      "$(cut -d' ' -f1 "$kind.pairs" | spread)" "$(cut -d' ' -f4 "$kind.pairs" | spread)" \
      "$(awk '{ print $1 / $4 }' "$kind.pairs" | spread)" "$(cut -d' ' -f2 "$kind.pairs" | spread)" \
      "$(awk '{ print $3 / 1024 }' "$kind.pairs" | spread)"
  done
  paste -d' ' two-full.times one-full.times | awk '{ print $1 / $4 }' >two-by-one.ratios
  paste -d' ' two-full.times one-full.times | awk '{ print $2 / $5 }' >two-by-one.cpu
  echo "two cores / one core, pair by pair: time $(spread <two-by-one.ratios), CPU $(spread <two-by-one.cpu);" \
    "pairs where two cores lost: $(awk '$1 > 1' two-by-one.ratios | wc -l) of $runs"
  rm -f ./*.times ./*.pairs ./*.ratios ./*.cpu
  cd - >/dev/null
done

# Inputs of every shape, each read once by one top-ten section on one core:
# the cost of a line and of a byte.
echo
echo "one section (/3) on one core, median of $runs: s, then ns per line and per byte"
printf '%-28s %10s %12s %12s %10s %10s\n' input "MB" lines "s" "ns/line" "ns/byte"
small="$build/bench/shapes"
mkdir -p "$small/data" "$small/bulletins"
printf '%s\r\n' "Benchmark board" "(not read)" "(not read)" "(not read)" "data" "bulletins/STATS" >"$small/quendril.key"
shape() {
  local what=$1 lines=$2
  cd "$small"
  readBack data/USER.DAT
  rm -f shape.times
  timed "$oneCore" warmup.times "$stats" /3
  for ((i = 0; i < runs; i++)); do timed "$oneCore" shape.times "$stats" /3; done
  local seconds
  seconds=$(cut -d' ' -f1 shape.times | spread | cut -d' ' -f2)
  awk -v w="$what" -v b="$(wc -c <data/USER.DAT)" -v l="$lines" -v s="$seconds" 'BEGIN {
    printf "%-28s %10.1f %12d %12.4f %10.2f %10.3f\n", w, b / 1e6, l, s, s * 1e9 / l, s * 1e9 / b }'
  rm -f shape.times warmup.times
  cd - >/dev/null
}
"$generate" 100 "$seed" "$small/data/USER.DAT"
shape "100 users" 1400
"$generate" 100000 "$seed" "$small/data/USER.DAT"
shape "100,000 users" 1400000
head -c 1400000 /dev/zero | tr '\0' '\r' >"$small/data/USER.DAT"
shape "100,000 records of CRs" 1400000
head -c 26400000 /dev/zero | tr '\0' '\r' >"$small/data/USER.DAT"
shape "26.4 MB of CRs" 26400000
head -c 26400000 /dev/zero >"$small/data/USER.DAT"
shape "26.4 MB of NULs" 1
rm -f "$small/data/USER.DAT"

if [ "${BUSY:-0}" = 1 ]; then
  # Four cores each kept busy by a shell loop: the run on all four against
  # the run on one of them, in turn; the loops stop with the script.
  busyCores=${BUSY_CORES:-4,5,6,7}
  busyOne=${busyCores%%,*}
  loops=()
  for core in ${busyCores//,/ }; do
    taskset -c "$core" sh -c 'while :; do :; done' &
    loops+=($!)
  done
  trap 'kill "${loops[@]}" 2>/dev/null || true' EXIT
  board="$build/bench/264-$users"
  cd "$board"
  readBack data/USER.DAT
  rm -f ./*.times
  for ((i = 0; i < runs; i++)); do
    timed "$busyCores" busy-all.times "$stats" "${switches[@]}"
    timed "$busyOne" busy-one.times "$stats" "${switches[@]}"
  done
  paste -d' ' busy-all.times busy-one.times >busy.pairs
  echo
  echo "$users users, 264-byte records, cores $busyCores each busy with a shell loop: min median max"
  echo "run on all four: $(cut -d' ' -f1 busy.pairs | spread) s, CPU $(cut -d' ' -f2 busy.pairs | spread) s"
  echo "run on one:      $(cut -d' ' -f4 busy.pairs | spread) s, CPU $(cut -d' ' -f5 busy.pairs | spread) s"
  echo "four / one, pair by pair: time $(awk '{ print $1 / $4 }' busy.pairs | spread)," \
    "CPU $(awk '{ print $2 / $5 }' busy.pairs | spread)"
  rm -f ./*.times ./*.pairs
  cd - >/dev/null
fi
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# A full run with all eleven switches against the floor of its design: the
# program reads the user base once per section, so it can never be faster
# than reading the same file eleven times (eleven `cat`s). Generated user
# bases of 1,000,000 users in both record layouts (264 and 414 bytes), each
# read back into the page cache before it is timed: the same bytes take up
# to twice as long to read where the cache holds them as the generator wrote
# them, in small pages, so a floor timed on another layout means nothing.
#
# On the machine as it is, the run and the floor are timed in turn, pair by
# pair, on one core, on two and on all the cores this script may use
# (taskset), so that a machine whose speed drifts moves both alike; each
# ratio is printed as min, median and max over the pairs, with the run's CPU
# seconds and peak memory. Then the same run on all the cores against the
# run on the first of them, pair by pair, on the machine as it is and with
# other work of the script's own: every core but the first half busy (5 ms
# of work, 5 ms of sleep, as a host's processes come and go), and every core
# busy all the time; time and CPU, min, median and max of each ratio. Then
# inputs that must not be slow paths, timed on one core: a board of 100
# users, 100,000 ordinary records, 100,000 records of empty lines, and files
# of nothing but CR or NUL.
#
# usage: bench/full_run.sh <build directory>
# RUNS (default 9) sets the pairs; USERS (default 1000000) the size; CORES
# (default: the first two cores this script may use) the two cores, the
# first of them the one core. LOADED=0 leaves out the runs beside other work.
set -euo pipefail

build=$(cd "${1:?usage: full_run.sh <build directory>}" && pwd)
runs=${RUNS:-9}
users=${USERS:-1000000}
stats="$build/talvenmark-stats"
generate="$build/talvenmark-generate-users"
measure="$build/talvenmark-measure"
busy="$build/talvenmark-busy"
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
# The cores of a list such as "0,2,6-14", one a line.
eachCore() {
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
mapfile -t ourCores < <(eachCore "$allCores")
if [ "${#ourCores[@]}" -lt 2 ]; then
  echo "full_run.sh: needs at least two cores; this script may use $allCores" >&2
  exit 2
fi
cores=${CORES:-${ourCores[0]},${ourCores[1]}}
oneCore=${cores%%,*}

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

# The time and CPU ratios of the runs in the file `$2` to those in `$3`, pair
# by pair, min median max, and how many of the first took longer, as `$1`.
byOne() {
  paste -d' ' "$2" "$3" >ratio.pairs
  echo "$1, pair by pair: time $(awk '{ print $1 / $4 }' ratio.pairs | spread)," \
    "CPU $(awk '{ print $2 / $5 }' ratio.pairs | spread); slower: $(awk '$1 > $4' ratio.pairs | wc -l) of $runs"
  rm -f ratio.pairs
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
  byOne "two cores / one core" two-full.times one-full.times
  byOne "all cores / one core" all-full.times one-full.times
  rm -f ./*.times ./*.pairs
  cd - >/dev/null
done

if [ "${LOADED:-1}" = 1 ]; then
  # Other work of the script's own beside the run: every core but the first
  # half busy, then every core busy all the time. The run on all the cores
  # against the run on the first, in turn; the work stops with each case,
  # and with the script.
  loads=()
  stopLoads() {
    if [ "${#loads[@]}" -gt 0 ]; then kill "${loads[@]}" 2>/dev/null || true; fi
    wait "${loads[@]}" 2>/dev/null || true
    loads=()
  }
  trap stopLoads EXIT
  startLoads() {
    local work=$1 rest=$2 core
    shift 2
    for core in "$@"; do
      taskset -c "$core" "$busy" "$work" "$rest" &
      loads+=($!)
    done
  }
  for bytes in 264 414; do
    cd "$(makeBoard "$bytes" "$users")"
    readBack data/USER.DAT
    echo
    echo "$users users in $bytes-byte records beside other work, all cores ($allCores) against the first ($oneCore):"
    for load in half all; do
      if [ "$load" = half ]; then
        startLoads 5 5 "${ourCores[@]:1}"
        what="every core but the first half busy"
      else
        startLoads 1000 0 "${ourCores[@]}"
        what="every core busy"
      fi
      rm -f ./*.times
      timed "$allCores" warmup.times "$stats" "${switches[@]}"
      timed "$oneCore" warmup.times "$stats" "${switches[@]}"
      for ((i = 0; i < runs; i++)); do
        timed "$allCores" all.times "$stats" "${switches[@]}"
        timed "$oneCore" one.times "$stats" "${switches[@]}"
      done
      stopLoads
      echo "$what: all cores $(cut -d' ' -f1 all.times | spread) s, CPU $(cut -d' ' -f2 all.times | spread) s;" \
        "the first $(cut -d' ' -f1 one.times | spread) s, CPU $(cut -d' ' -f2 one.times | spread) s"
      byOne "$what, all cores / one" all.times one.times
      rm -f ./*.times ./*.pairs
    done
    cd - >/dev/null
  done
fi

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

echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

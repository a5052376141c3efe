#!/usr/bin/env bash
# A full run with all eleven switches against the floor of its design: the
# program reads the user base once per section, so it can never be faster
# than reading the same file eleven times. Generated user bases of 100,000
# and 1,000,000 users, times as the median of several runs after a warm-up,
# peak memory of the full run, and how time grows with the user base; then
# the largest on two cores and on one (taskset), where the read-ahead has a
# core to spare or none.
#
# usage: bench/full_run.sh <build directory>
# RUNS (default 5) sets the number of timed runs; USERS (default
# "100000 1000000") the sizes, smallest first.
set -euo pipefail

build=$(cd "${1:?usage: full_run.sh <build directory>}" && pwd)
runs=${RUNS:-5}
sizes=(${USERS:-100000 1000000})
stats="$build/talvenmark-stats"
generate="$build/talvenmark-generate-users"
peakMemory="$build/talvenmark-peak-memory"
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

# The median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Seconds of one run of a shell command, in the current directory.
timeOnce() {
  local start end
  start=$(date +%s%N)
  sh -c "$1"
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", (e - s) / 1e9 }'
}

# Median seconds of each of two commands, "full floor", run in turn after a
# warm-up of each.
timePair() {
  local full=$1 floor=$2
  if command -v hyperfine >/dev/null 2>&1; then
    # Its warnings about outliers would break up the table; on a failure
    # they are shown.
    if ! hyperfine --style none --warmup 1 --runs "$runs" --export-csv times.csv "$full" "$floor" \
        >/dev/null 2>hyperfine.txt; then
      cat hyperfine.txt >&2
      return 1
    fi
    rm -f hyperfine.txt
    # Columns: command,mean,stddev,median,...; the rows follow the commands.
    awk -F, 'NR > 1 { printf "%s ", $4 } END { print "" }' times.csv
    rm -f times.csv
    return
  fi
  sh -c "$full"
  sh -c "$floor"
  local fullTimes=() floorTimes=()
  for ((i = 0; i < runs; i++)); do
    fullTimes+=("$(timeOnce "$full")")
    floorTimes+=("$(timeOnce "$floor")")
  done
  echo "$(printf '%s\n' "${fullTimes[@]}" | median) $(printf '%s\n' "${floorTimes[@]}" | median)"
}

# Peak resident kilobytes of one full run.
peakKilobytes() {
  if [ -x /usr/bin/time ] && /usr/bin/time -v true >/dev/null 2>&1; then
    /usr/bin/time -v -o memory.txt "$stats" "${switches[@]}" >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): //p' memory.txt
  else
    "$peakMemory" memory.txt "$stats" "${switches[@]}" >/dev/null
    cat memory.txt
  fi
  rm -f memory.txt
}

echo "Timing: $(command -v hyperfine >/dev/null 2>&1 && echo hyperfine || echo "own loop"), median of $runs runs after a warm-up;" \
  "$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo "?") cores (the program reads ahead on up to eight helper threads)"
echo
printf '%-10s %10s %10s %10s %11s %12s %12s\n' users "file MB" "full run s" "floor s" "full/floor" "users/s" "peak MiB"

results=()
for users in "${sizes[@]}"; do
  board="$build/bench/$users"
  mkdir -p "$board/data" "$board/bulletins"
  # Generating a million users takes a while; the same count and seed give
  # the same file, so one made earlier serves.
  if [ "$(cat "$board/data/made-with" 2>/dev/null)" != "$users $seed" ]; then
    "$generate" "$users" "$seed" "$board/data/USER.DAT"
    echo "$users $seed" >"$board/data/made-with"
  fi
  printf '%s\r\n' "Benchmark board" "(not read)" "(not read)" "(not read)" "data" "bulletins/STATS" >"$board/quendril.key"
  bytes=$(wc -c <"$board/data/USER.DAT")

  cd "$board"
  full="'$stats' ${switches[*]} >/dev/null"
  floor="for i in 1 2 3 4 5 6 7 8 9 10 11; do cat data/USER.DAT >/dev/null; done"
  timePair "$full" "$floor" >medians.txt
  read -r fullSeconds floorSeconds <medians.txt
  rm -f medians.txt
  peak=$(peakKilobytes)
  cd - >/dev/null

  awk -v u="$users" -v b="$bytes" -v f="$fullSeconds" -v c="$floorSeconds" -v m="$peak" 'BEGIN {
    printf "%-10d %10.1f %10.3f %10.3f %11.2f %12.0f %12.2f\n", u, b / 1e6, f, c, f / c, u / f, m / 1024
  }'
  results+=("$users $fullSeconds $peak $floorSeconds")
done

if [ "${#results[@]}" -ge 2 ]; then
  read -r smallUsers smallSeconds smallPeak smallFloor <<<"${results[0]}"
  read -r largeUsers largeSeconds largePeak largeFloor <<<"${results[${#results[@]} - 1]}"
  echo
  awk -v su="$smallUsers" -v ss="$smallSeconds" -v sp="$smallPeak" \
      -v lu="$largeUsers" -v ls="$largeSeconds" -v lp="$largePeak" \
      -v sf="$smallFloor" -v lf="$largeFloor" 'BEGIN {
    printf "time(%d) / time(%d): %.2f (users %.0f times as many)\n", lu, su, ls / ss, lu / su
    # A user base that fits in the processor cache reads faster per byte:
    # how the floor itself grows tells what the machine does of that.
    printf "floor(%d) / floor(%d): %.2f\n", lu, su, lf / sf
    printf "peak memory, %d against %d users: %+.1f%%\n", lu, su, 100 * (lp - sp) / sp
  }'
fi

# Two cores against one: the full run and the floor both pinned, as a small
# board's machine or a container would leave them.
if command -v taskset >/dev/null 2>&1 && taskset -c 0,1 true 2>/dev/null; then
  read -r users _ _ _ <<<"${results[${#results[@]} - 1]}"
  cd "$build/bench/$users"
  timePair "taskset -c 0,1 $full" "taskset -c 0,1 sh -c '$floor'" >medians.txt
  read -r twoCores twoCoresFloor <medians.txt
  timePair "taskset -c 0 $full" "taskset -c 0 sh -c '$floor'" >medians.txt
  read -r oneCore oneCoreFloor <medians.txt
  rm -f medians.txt
  cd - >/dev/null
  echo
  awk -v u="$users" -v t="$twoCores" -v tf="$twoCoresFloor" -v o="$oneCore" -v of="$oneCoreFloor" 'BEGIN {
    printf "%d users on two cores (taskset -c 0,1): full run %.3f s, floor %.3f s, full/floor %.2f\n", u, t, tf, t / tf
    printf "%d users on one core (taskset -c 0):    full run %.3f s, floor %.3f s, full/floor %.2f\n", u, o, of, o / of
    printf "two cores / one core: %.2f\n", t / o
  }'
fi

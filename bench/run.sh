#!/usr/bin/env bash
# Benchmark of a whole vexal run (not part of the tests). Builds in release
# mode, makes a board of 32767 users with userstoshow 99 (199 passes over the
# user file) and one of 100 users, and for each prints the run's time, the time
# of merely reading the user file 199 times by the same block reads, their
# ratio and the run's peak memory. Each time is the best of several runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXAL_TESTS=OFF >/dev/null
cmake --build "$build" --target vexal vexal_mkboard vexal_read_floor vexal_timed_run >/dev/null

vexal="$build/generator/vexal"
tools="$build/bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
repeats=${VEXAL_BENCH_REPEATS:-5}
passes=199

# best_of N CMD...: the fastest of N runs; prints "seconds maxrss_kib".
best_of() {
  local n=$1 best="" rss=0
  shift
  for _ in $(seq "$n"); do
    read -r secs kib code < <("$tools/vexal_timed_run" "$@")
    if [ "$code" != 0 ]; then
      echo "command failed with exit code $code: $*" >&2
      exit 1
    fi
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$secs; fi
    [ "$kib" -gt "$rss" ] && rss=$kib
  done
  echo "$best $rss"
}

printf '%-12s %10s %10s %7s %14s\n' board "run (s)" "floor (s)" ratio "peak (KiB)"
for users in 32767 100; do
  dir="$work/board-$users"
  mkdir -p "$dir"
  "$tools/vexal_mkboard" "$dir" "$users" 99
  cat "$dir/users.dat" >/dev/null  # into the page cache before timing
  read -r run_s run_kib < <(best_of "$repeats" "$vexal" "$dir/board.cfg")
  read -r floor_s _ < <(best_of "$repeats" "$tools/vexal_read_floor" "$dir/users.dat" "$passes")
  ratio=$(awk -v a="$run_s" -v b="$floor_s" 'BEGIN { printf "%.2f", a / b }')
  printf '%-12s %10s %10s %7s %14s\n' "$users users" "$run_s" "$floor_s" "$ratio" "$run_kib"
done

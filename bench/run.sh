#!/usr/bin/env bash
# Benchmark of a whole vexal run (not part of the tests):
#   bash bench/run.sh [OTHER_VEXAL]
# Builds in release mode and makes a board of 32767 users and one of 100
# users, both with userstoshow 99, in each record layout (239 and 273 bytes),
# and for each a full month of daily snapshots (the 31 days before today).
# For each board it runs, interleaved and VEXAL_BENCH_REPEATS times (default
# 100):
#   vexal          the whole run;
#   +web           the whole run with the web pages of the three bulletins as
#                  well (each page and the index written whole and renamed);
#   +periods       the whole run with the WEEK and MONTH bulletins as well, on
#                  a day whose snapshot is already written (the first run of
#                  the day writes it; that run is timed apart, below);
#   +fives         +periods with the FIVES, WEEK FIVES and MONTH FIVES
#                  bulletins as well (no web folder), on the same day;
#   packed +periods on the board of 32767 users only: +periods on the same
#                  board with its first record removed, as BBBS packs the user
#                  file after deleting an account, over the same month of
#                  snapshots (made from the board before the pack), so that
#                  every record stands one place before its partner in the
#                  bases; again on a day whose snapshot is already written;
#   other vexal    OTHER_VEXAL, when given: another vexal executable (for
#                  instance one built from an earlier commit) on the same board;
#   other +periods OTHER_VEXAL with the WEEK and MONTH bulletins, as +periods
#                  (an OTHER_VEXAL older than them makes a plain run here);
#   other packed   OTHER_VEXAL on the packed board, as packed +periods;
#   floor, 1 read  the run's file work by the same means and nothing else:
#                  opens and empties the three bulletins, reads the user file
#                  once by the same block reads, writes bulletins of the same
#                  sizes;
#   floor, 3 reads the same with three readings of the user file, as a run
#                  once made (one per bulletin);
#   period floor   the file work of +periods: one read of each of the two
#                  bases (WEEK's, 7 days back, and MONTH's, 30 days back)
#                  into memory of its own, one reading of the user file, and
#                  the five bulletins written.
# It prints for each the best wall-clock time, the spread (median and worst
# over best), the best processor time (user and system) and the peak memory,
# then the ratios of the best wall-clock times (and for +fives/+periods also
# that of the medians). Then it times the first run of the day with the
# period bulletins, which also writes the day's snapshot
# (flushed to disk) and removes the oldest one, and the same of OTHER_VEXAL
# when given: each of VEXAL_BENCH_REPEATS / 10 such runs finds the folder as
# the month's snapshots left it. The machine may be shared and noisy: only
# times taken in the same run compare.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXAL_TESTS=OFF -DVEXAL_BENCH=ON >/dev/null
cmake --build "$build" --target vexal vexal_mkboard vexal_read_floor vexal_timed_run >/dev/null

vexal="$build/generator/vexal"
other=${1:-}
if [ -n "$other" ]; then
  other="$(cd "$(dirname "$other")" && pwd)/$(basename "$other")"
  [ -x "$other" ] || { echo "not an executable: $other" >&2; exit 2; }
fi
tools="$build/bench"
# The boards lie on tmpfs (/dev/shm) where there is one: on a journalling
# filesystem, emptying and rewriting the bulletins costs a millisecond or more
# that varies from run to run, for vexal and the floor alike, and hides the
# difference measured. VEXAL_BENCH_DIR names another folder.
bench_dir=${VEXAL_BENCH_DIR:-/dev/shm}
[ -d "$bench_dir" ] && [ -w "$bench_dir" ] || bench_dir=${TMPDIR:-/tmp}
work="$(mktemp -d -p "$bench_dir")"
trap 'rm -rf "$work"' EXIT
repeats=${VEXAL_BENCH_REPEATS:-100}

# timed CMD...: one run; prints "wall cpu maxrss_kib", fails on a non-zero exit.
timed() {
  local wall cpu kib code
  read -r wall cpu kib code < <("$tools/vexal_timed_run" "$@")
  if [ "$code" != 0 ]; then
    echo "command failed with exit code $code: $*" >&2
    exit 1
  fi
  echo "$wall $cpu $kib"
}

# stats FILE: of lines "wall cpu kib", prints
# "best_wall median/best worst/best best_cpu max_kib".
stats() {
  sort -n "$1" | awk '{ wall[NR] = $1; if (NR == 1 || $2 < cpu) cpu = $2; if ($3 > kib) kib = $3 }
    END { printf "%.6f %.2f %.2f %.6f %d\n", wall[1], wall[int((NR + 1) / 2)] / wall[1],
          wall[NR] / wall[1], cpu, kib }'
}

row() { printf '%-12s %-15s %9s %7s %7s %9s %9s\n' "$@"; }
row board program "best (s)" median worst "cpu (s)" "peak KiB"
for size in 239 273; do
for users in 32767 100; do
  dir="$work/board-$users-$size"
  mkdir -p "$dir"
  "$tools/vexal_mkboard" "$dir" "$users" 99 31 "$size"
  cat "$dir/users.dat" "$dir"/snapshots/* >/dev/null  # into the page cache before timing
  cp -a "$dir/snapshots" "$work/month"  # the folder as the first run of a day finds it
  "$vexal" "$dir/board.cfg"
  "$vexal" "$dir/board-periods.cfg"  # writes the day's snapshot
  "$vexal" "$dir/board-fives.cfg"
  "$vexal" "$dir/board-web.cfg"  # makes the web folder
  packed=
  if [ "$users" = 32767 ]; then
    packed="$work/packed-$users-$size"
    mkdir -p "$packed"
    "$tools/vexal_mkboard" --packed "$packed" "$users" 99 31 "$size"
    cat "$packed/users.dat" "$packed"/snapshots/* >/dev/null
    "$vexal" "$packed/board-periods.cfg"  # writes the day's snapshot
  fi
  sizes=()
  for b in apex dregs tally; do sizes+=("$dir/floor-$b.ans" "$(stat -c %s "$dir/$b.ans")"); done
  period_sizes=("${sizes[@]}")
  for b in week month; do period_sizes+=("$dir/floor-$b.ans" "$(stat -c %s "$dir/$b.ans")"); done
  bases=()
  for back in 7 30; do bases+=(--base "$dir/snapshots/$(date -d "-$back days" +%F).snapshot"); done
  programs=(vexal web periods fives)
  [ -n "$packed" ] && programs+=(packed)
  [ -n "$other" ] && programs+=(other otherperiods)
  [ -n "$other" ] && [ -n "$packed" ] && programs+=(otherpacked)
  programs+=(floor1 floor3 periodfloor)
  for p in "${programs[@]}"; do : >"$work/$p"; done
  for _ in $(seq "$repeats"); do
    timed "$vexal" "$dir/board.cfg" >>"$work/vexal"
    timed "$vexal" "$dir/board-web.cfg" >>"$work/web"
    timed "$vexal" "$dir/board-periods.cfg" >>"$work/periods"
    timed "$vexal" "$dir/board-fives.cfg" >>"$work/fives"
    [ -n "$packed" ] && timed "$vexal" "$packed/board-periods.cfg" >>"$work/packed"
    if [ -n "$other" ]; then
      timed "$other" "$dir/board.cfg" >>"$work/other"
      timed "$other" "$dir/board-periods.cfg" >>"$work/otherperiods"
      [ -n "$packed" ] && timed "$other" "$packed/board-periods.cfg" >>"$work/otherpacked"
    fi
    timed "$tools/vexal_read_floor" --record-size "$size" "$dir/users.dat" 1 "${sizes[@]}" \
      >>"$work/floor1"
    timed "$tools/vexal_read_floor" --record-size "$size" "$dir/users.dat" 3 "${sizes[@]}" \
      >>"$work/floor3"
    timed "$tools/vexal_read_floor" --record-size "$size" "${bases[@]}" "$dir/users.dat" 1 \
      "${period_sizes[@]}" >>"$work/periodfloor"
  done
  declare -A best median
  for p in "${programs[@]}"; do
    read -r s med worst cpu kib < <(stats "$work/$p")
    best[$p]=$s
    median[$p]=$(sort -n "$work/$p" | awk '{ wall[NR] = $1 } END { print wall[int((NR + 1) / 2)] }')
    case $p in
      vexal) label=vexal ;; web) label=+web ;; periods) label=+periods ;; fives) label=+fives ;;
      packed) label="packed +periods" ;;
      other) label="other vexal" ;;
      otherperiods) label="other +periods" ;;
      otherpacked) label="other packed" ;;
      floor1) label="floor, 1 read" ;; floor3) label="floor, 3 reads" ;;
      periodfloor) label="period floor" ;;
    esac
    row "$([ "$p" = vexal ] && echo "$users x $size")" "$label" "$s" "$med" "$worst" "$cpu" "$kib"
  done
  awk -v r="${best[vexal]}" -v f1="${best[floor1]}" -v f3="${best[floor3]}" -v o="${best[other]:-}" \
    -v p="${best[periods]}" -v op="${best[otherperiods]:-}" -v pf="${best[periodfloor]}" \
    -v w="${best[web]}" -v fv="${best[fives]}" -v fm="${median[fives]}" -v pm="${median[periods]}" \
    'BEGIN { printf "%-12s vexal/floor 1 read %.2f, vexal/floor 3 reads %.2f", "", r / f1, r / f3
             if (o != "") printf ", vexal/other vexal %.2f", r / o
             printf ", +web/vexal %.2f, +periods/vexal %.2f, +periods/period floor %.2f", w / r, p / r, p / pf
             printf ", +fives/+periods %.3f (medians %.3f)", fv / p, fm / pm
             if (op != "") printf ", +periods/other +periods %.2f, other: +periods/vexal %.2f", p / op, op / o
             printf "\n" }'
  if [ -n "$packed" ]; then
    awk -v p="${best[periods]}" -v k="${best[packed]}" -v op="${best[otherperiods]:-}" \
      -v ok="${best[otherpacked]:-}" \
      'BEGIN { printf "%-12s packed +periods/in place +periods %.2f", "", k / p
               if (ok != "") printf ", packed +periods/other packed %.2f, other: packed/in place %.2f", k / ok, ok / op
               printf "\n" }'
  fi
  unset best median
  : >"$work/first"
  : >"$work/otherfirst"
  for _ in $(seq $(((repeats + 9) / 10))); do
    rm -rf "$dir/snapshots"
    cp -a "$work/month" "$dir/snapshots"
    timed "$vexal" "$dir/board-periods.cfg" >>"$work/first"
    if [ -n "$other" ]; then
      rm -rf "$dir/snapshots"
      cp -a "$work/month" "$dir/snapshots"
      timed "$other" "$dir/board-periods.cfg" >>"$work/otherfirst"
    fi
  done
  rm -rf "$work/month"
  read -r s med worst cpu kib < <(stats "$work/first")
  row "" "first run" "$s" "$med" "$worst" "$cpu" "$kib"
  if [ -n "$other" ]; then
    first=$s
    read -r s med worst cpu kib < <(stats "$work/otherfirst")
    row "" "other first" "$s" "$med" "$worst" "$cpu" "$kib"
    awk -v f="$first" -v o="$s" 'BEGIN { printf "%-12s first run/other first %.2f\n", "", f / o }'
  fi
  printf '%-12s snapshots on disk: %s\n' "" "$(du -sh "$dir/snapshots" | cut -f1)"
done
done

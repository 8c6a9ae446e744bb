#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each of them, all at the
# same time, for SECONDS seconds (default 30) from a scratch copy of its seed
# corpus under fuzz/corpus/<target>/, so the committed corpus never grows here.
# Fails when a target reports a crash, a sanitizer finding, a timeout or an
# out-of-memory; the reproducer is kept in build-fuzz/artifacts/<target>/.
#
#   bash fuzz/run.sh            # 30 seconds per target, as CI runs it
#   bash fuzz/run.sh 600        # a longer run
#
# A long run of one target that keeps what it finds in a corpus of its own,
# on every core (stop it with Ctrl-C; nothing is committed):
#   bash fuzz/run.sh 0   # builds only
#   mkdir -p /tmp/corpus && cp fuzz/corpus/fuzz_generator/* /tmp/corpus/
#   build-fuzz/fuzz/fuzz_generator -fork="$(nproc)" -timeout=10 -rss_limit_mb=2048 \
#     -max_total_time=3600 /tmp/corpus
# A crash file is replayed by passing it alone: build-fuzz/fuzz/fuzz_generator CRASHFILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build-fuzz

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXAL_FUZZ=ON -DVEXAL_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_all
[ "$seconds" -gt 0 ] || exit 0

targets=()
for t in fuzz_confrec fuzz_generator fuzz_editor; do
  [ -x "$build/fuzz/$t" ] && targets+=("$t")
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t" "$build/artifacts/$t"
  cp fuzz/corpus/"$t"/* "$scratch/$t/" 2>/dev/null || true
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "$scratch/$t" \
    >"$scratch/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$t.log")"
    echo "$t: ${runs:-?} executions in ${seconds}s, no finding"
  else
    failed=1
    echo "$t: FAILED; reproducer in $build/artifacts/$t/" >&2
    tail -n 60 "$scratch/$t.log" >&2
  fi
done
exit "$failed"

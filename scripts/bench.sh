#!/usr/bin/env bash
# Builds the release preset's benchmarks and runs every one; each prints its ratio to a
# reference. Every row runs at least five times, until its spread is under 10%
# (bench/BenchRatio.h), and each figure is printed with the machine's load beside it; pass
# --benchmark_filter=... to run fewer rows.
#
# A benchmark that fails, crashes or outlives BENCH_TIMEOUT seconds (300) is reported and the
# others still run; the script then exits non-zero. Each runs with a temporary folder of its
# own, removed afterwards, so that none leaves files behind (what it left there is printed).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
cmake --preset release >/dev/null || exit 1
cmake --build --preset release -j "$(nproc)" --target benchmarks || exit 1

limit=${BENCH_TIMEOUT:-300}
failed=()
for b in build/release/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vx_bench.XXXXXX")
  start=$SECONDS
  TMPDIR=$tmp timeout --kill-after=10 "$limit" "$b" --benchmark_min_time=0.2 "$@"
  rc=$?
  left=$(du -sh "$tmp" 2>/dev/null | cut -f1)
  rm -rf "$tmp"
  echo "== $name: $((SECONDS - start)) s, exit $rc, left ${left:-?} in its temporary folder, load $(cut -d' ' -f1 /proc/loadavg)"
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    failed+=("$name (stopped after ${limit} s)")
  elif [ "$rc" -ne 0 ]; then
    failed+=("$name (exit $rc)")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "every benchmark ran to the end"

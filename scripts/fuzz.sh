#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded
# time (default 60 seconds), starting from its corpus in fuzz/corpus/<target>.
# Fails on any finding; the input that found it is left in build-fuzz/findings.
#
#   scripts/fuzz.sh [seconds] [target...]
#   VEMI_FUZZ_JOBS=8 scripts/fuzz.sh 600     (several workers per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${VEMI_FUZZ_JOBS:-1}
build=build-fuzz

CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMI_FUZZ=ON -DBUILD_TESTING=OFF -DVEMI_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(read_contents article_sections marked_line pictures load_font settings script check_issue psf png)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings"
failed=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"  # what the run adds stays out of the repository
  mkdir -p "$work"
  log="$build/findings/$t.log"
  echo "fuzz_$t: $seconds s, $jobs job(s)"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/findings/$t-" "$work" "fuzz/corpus/$t")
  if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  if ! (cd . && "$build/fuzz/fuzz_$t" "${args[@]}" >"$log" 2>&1); then
    echo "fuzz_$t: FINDING, see $log" >&2
    failed=1
  fi
  # With several jobs each worker writes fuzz-N.log in the current directory.
  if [ "$jobs" -gt 1 ]; then
    cat fuzz-*.log >>"$log" 2>/dev/null || true
    rm -f fuzz-*.log
  fi
  grep -h -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "$log" | tail -n "$jobs" || true
done
exit $failed

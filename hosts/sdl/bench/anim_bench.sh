#!/bin/bash
# Cost of the window while the intro animates: start.exe of a magazine
# directory (intro on, no sound) on a private Xvfb (software rendering, no
# GPU) in a 1280 x 960 window, the intro's scenes running at its own pace.
# Prints the CPU share of one core that the intro and the host took over
# SECONDS of the intro (utime + stime from /proc/PID/stat, all threads), and
# how many frames the host sent. Targets: host at most 15 %, intro at most
# 5 %. Extra environment (VEMI_SCALING=integer, VEMI_RENDERER=gpu) is passed
# on; with PERF_DATA=FILE the host is recorded by `perf record` meanwhile.
# Measure a release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target start_exe vemintro vemi8 vemi8_reader vemi_demo_issue vemi_host_sdl
#   hosts/sdl/bench/anim_bench.sh build-release/magazine [SECONDS]
set -euo pipefail
bench_name=anim_bench
source "$(dirname "$0")/../../../bench/bench_lib.sh"
magazine=$(realpath "${1:?usage: anim_bench.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-20}

bench_copy_magazine "$magazine"
bench_window '051'   # intro, no sound
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')

host=$(bench_child "$start_pid" vemi-host-sdl)
intro=$(bench_child "$start_pid" vemintro.exe)
[[ -n "$host" && -n "$intro" ]] || bench_fail "host or intro not found"

h0=$(bench_ticks "$host"); i0=$(bench_ticks "$intro"); t0=$(date +%s.%N)
if [[ -n "${PERF_DATA:-}" ]]; then
    perf record -q --call-graph dwarf,16384 -o "$PERF_DATA" -p "$host" -- sleep "$seconds" >/dev/null 2>&1
else
    sleep "$seconds"
fi
[[ -e /proc/$intro ]] || bench_fail "the intro ended before $seconds s; measure a shorter time"
h1=$(bench_ticks "$host"); i1=$(bench_ticks "$intro"); t1=$(date +%s.%N)
printf "intro %s s in a %s window: intro %s %% of a core, host %s %% of a core\n" "$(bench_elapsed "$t0" "$t1")" "$geometry" \
    "$(bench_share $((i1 - i0)) "$t0" "$t1")" "$(bench_share $((h1 - h0)) "$t0" "$t1")"

#!/bin/bash
# Idle cost of a whole run with the window: start.exe of a magazine directory
# (no intro, no sound) on a private Xvfb, the menu's list shown, then 10 s of
# nothing. Prints the CPU share of one core that the menu and the host took
# (utime + stime from /proc/PID/stat). Targets: menu at most 1 %, host at
# most 2 %. Measure a release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target start_exe vemi8 vemi8_reader vemi_demo_issue vemi_host_sdl
#   hosts/sdl/bench/idle_bench.sh build-release/magazine [SECONDS]
set -euo pipefail
bench_name=idle_bench
source "$(dirname "$0")/../../../bench/bench_lib.sh"
magazine=$(realpath "${1:?usage: idle_bench.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-10}

bench_copy_magazine "$magazine"
bench_window '151'   # no intro, no sound
sleep 3
xdotool key space
sleep 5  # the list drawn, the screen at rest

host=$(bench_child "$start_pid" vemi-host-sdl)
menu=$(bench_child "$start_pid" vemi8.exe)
[[ -n "$host" && -n "$menu" ]] || bench_fail "host or menu not found"

h0=$(bench_ticks "$host"); m0=$(bench_ticks "$menu"); t0=$(date +%s.%N)
sleep "$seconds"
h1=$(bench_ticks "$host"); m1=$(bench_ticks "$menu"); t1=$(date +%s.%N)
printf "idle %s s: menu %s %% of a core, host %s %% of a core\n" "$(bench_elapsed "$t0" "$t1")" \
    "$(bench_share $((m1 - m0)) "$t0" "$t1")" "$(bench_share $((h1 - h0)) "$t0" "$t1")"

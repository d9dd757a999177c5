#!/bin/bash
# CPU share of one core at rest without a window, on whole runs of a
# magazine directory with the headless host (utime + stime from /proc):
#   - the intro in its last wait (a key or ten seconds), and its host;
#   - the menu showing its list, and the headless host sleeping in its script.
# A snapshot in the script marks where the rest begins.
#   hosts/headless/bench/headless_idle.sh MAGAZINE_DIR [SECONDS]
set -euo pipefail
bench_name=headless_idle
source "$(dirname "$0")/../../../bench/bench_lib.sh"
magazine=$(realpath "${1:?usage: headless_idle.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-5}
bench_copy_magazine "$magazine"

# Runs PROGRAM headless with SCRIPT, waits for the snapshot rest.png, then
# prints the CPU share of the program and of its host over $seconds.
measure() {
    local label=$1 name=$2 script=$3
    rm -f rest.png
    printf '%b' "$script" > rest.script
    VEMI_HOST=headless VEMI_SCRIPT=rest.script VEMI_INTRO_PACE=1 "./$name" </dev/null >/dev/null 2>&1 &
    program=$!
    for _ in $(seq 1200); do [[ -s rest.png ]] && break; sleep 0.1; done
    [[ -s rest.png ]] || bench_fail "$name did not come to rest"
    local host
    host=$(bench_child "$program" vemi-host-headless)
    [[ -n "$host" ]] || bench_fail "the host of $name not found"
    local p0 h0 t0 p1 h1 t1
    p0=$(bench_ticks "$program"); h0=$(bench_ticks "$host"); t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(bench_ticks "$program"); h1=$(bench_ticks "$host"); t1=$(date +%s.%N)
    printf "%s %s s: program %s %% of a core, headless host %s %% of a core\n" "$label" "$(bench_elapsed "$t0" "$t1")" \
        "$(bench_share $((p1 - p0)) "$t0" "$t1")" "$(bench_share $((h1 - h0)) "$t0" "$t1")"
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}

# The credits wait for ten seconds after their last picture: $seconds must
# stay below that.
# A key each ends the square and the star field.
measure "intro in its last wait" vemintro.exe 'wait-mode 0x13 60000\nsleep 1000\nkey 28\nwait-mode 0x10 60000\nsleep 1000\nkey 28\nwait-mode 0x13 60000\nwait-stable 1500 120000\nsnap rest.png\nsleep 20000\n'
measure "menu list, script asleep" vemi8.exe 'wait-mode 0x101 10000\nwait-stable 300 10000\nkey 57\nwait-stable 500 10000\nsnap rest.png\nsleep 60000\nkey 1\n'

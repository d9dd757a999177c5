#!/bin/bash
# CPU share of one core at rest without a window, on whole runs of a
# magazine directory with the headless host (utime + stime from /proc):
#   - the intro in its last wait (a key or ten seconds), and its host;
#   - the menu showing its list, and the headless host sleeping in its script.
# A snapshot in the script marks where the rest begins.
#   pc/bench/headless_idle.sh MAGAZINE_DIR [SECONDS]
set -euo pipefail
magazine=$(realpath "${1:?usage: headless_idle.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-5}
work=$(mktemp -d)
cleanup() {
    [[ -n "${program:-}" ]] && kill -KILL "$program" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$magazine"/* "$work"/
cd "$work"

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# Runs PROGRAM headless with SCRIPT, waits for the snapshot rest.png, then
# prints the CPU share of the program and of its host over $seconds.
measure() {
    local label=$1 name=$2 script=$3
    rm -f rest.png
    printf '%b' "$script" > rest.script
    VEMI_HOST=headless VEMI_SCRIPT=rest.script VEMI_INTRO_PACE=1 "./$name" </dev/null >/dev/null 2>&1 &
    program=$!
    for _ in $(seq 1200); do [[ -s rest.png ]] && break; sleep 0.1; done
    [[ -s rest.png ]] || { echo "headless_idle: $name did not come to rest" >&2; exit 1; }
    local host
    host=$(cat /proc/"$program"/task/*/children | awk '{ print $1; exit }')
    local p0 h0 t0 p1 h1 t1
    p0=$(ticks "$program"); h0=$(ticks "$host"); t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(ticks "$program"); h1=$(ticks "$host"); t1=$(date +%s.%N)
    awk -v p=$((p1 - p0)) -v h=$((h1 - h0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v label="$label" 'BEGIN {
        t = t1 - t0
        printf "%s %.1f s: program %.2f %% of a core, headless host %.2f %% of a core\n", label, t, 100 * p / hz / t, 100 * h / hz / t
    }'
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}

# The credits wait for ten seconds after their last picture: $seconds must
# stay below that.
# A key each ends the square and the star field.
measure "intro in its last wait" vemintro.exe 'wait-mode 0x13 60000\nsleep 1000\nkey 28\nwait-mode 0x10 60000\nsleep 1000\nkey 28\nwait-mode 0x13 60000\nwait-stable 1500 120000\nsnap rest.png\nsleep 20000\n'
measure "menu list, script asleep" vemi8.exe 'wait-mode 0x101 10000\nwait-stable 300 10000\nkey 57\nwait-stable 500 10000\nsnap rest.png\nsleep 60000\nkey 1\n'

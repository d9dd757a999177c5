#!/bin/bash
# Idle cost of a whole run with the window: start.exe of a magazine directory
# (no intro, no sound) on a private Xvfb, the menu's list shown, then 10 s of
# nothing. Prints the CPU share of one core that the menu and the host took
# (utime + stime from /proc/PID/stat). Targets: menu at most 1 %, host at
# most 2 %. Measure a release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target start_exe vemi8 vemi8_reader vemi_demo_issue vemi_host_sdl
#   pc/sdl/bench/idle_bench.sh build-release/magazine [SECONDS]
set -euo pipefail
magazine=$(realpath "${1:?usage: idle_bench.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-10}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_bench: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
display=:$((150 + RANDOM % 100))
cleanup() {
    [[ -n "${start_pid:-}" ]] && kill -KILL -- "-$start_pid" 2>/dev/null || true
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$magazine"/* "$work"/
printf '151' > "$work/vemi8.cfg"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

cd "$work"
setsid env -u VEMI_HOST -u VEMI_SCRIPT ./start.exe </dev/null >/dev/null 2>&1 &
start_pid=$!
window=$(timeout 30 xdotool search --sync --name '^VEMi-MaGSYSTEM' | head -1)
xdotool mousemove --window "$window" 1200 900
sleep 3
xdotool key space
sleep 5  # the list drawn, the screen at rest

host=""; menu=""
for child in $(cat /proc/"$start_pid"/task/*/children); do
    case $(cat /proc/"$child"/comm) in
        vemi-host-sdl|start.exe) host=$child ;;   # a host of old kept the creator's name
        vemi8.exe) menu=$child ;;
    esac
done
[[ -n "$host" && -n "$menu" ]] || { echo "idle_bench: host or menu not found" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
h0=$(ticks "$host"); m0=$(ticks "$menu"); t0=$(date +%s.%N)
sleep "$seconds"
h1=$(ticks "$host"); m1=$(ticks "$menu"); t1=$(date +%s.%N)
awk -v h=$((h1 - h0)) -v m=$((m1 - m0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
    t = t1 - t0
    printf "idle %.1f s: menu %.2f %% of a core, host %.2f %% of a core\n", t, 100 * m / hz / t, 100 * h / hz / t
}'

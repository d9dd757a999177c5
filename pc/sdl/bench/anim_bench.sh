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
#   pc/sdl/bench/anim_bench.sh build-release/magazine [SECONDS]
set -euo pipefail
magazine=$(realpath "${1:?usage: anim_bench.sh MAGAZINE_DIR [SECONDS]}")
seconds=${2:-20}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "anim_bench: $tool is missing" >&2; exit 1; }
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
printf '051' > "$work/vemi8.cfg"   # intro, no sound
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

cd "$work"
setsid env -u VEMI_HOST -u VEMI_SCRIPT ./start.exe </dev/null >/dev/null 2>&1 &
start_pid=$!
window=$(timeout 30 xdotool search --sync --name '^VEMi-MaGSYSTEM' | head -1)
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
xdotool mousemove --window "$window" 1200 900

host=""; intro=""
for child in $(cat /proc/"$start_pid"/task/*/children); do
    case $(cat /proc/"$child"/comm) in
        vemi-host-sdl|start.exe) host=$child ;;   # a host of old kept the creator's name
        vemintro.exe) intro=$child ;;
    esac
done
[[ -n "$host" && -n "$intro" ]] || { echo "anim_bench: host or intro not found" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
h0=$(ticks "$host"); i0=$(ticks "$intro"); t0=$(date +%s.%N)
if [[ -n "${PERF_DATA:-}" ]]; then
    perf record -q --call-graph dwarf,16384 -o "$PERF_DATA" -p "$host" -- sleep "$seconds" >/dev/null 2>&1
else
    sleep "$seconds"
fi
[[ -e /proc/$intro ]] || { echo "anim_bench: the intro ended before $seconds s; measure a shorter time" >&2; exit 1; }
h1=$(ticks "$host"); i1=$(ticks "$intro"); t1=$(date +%s.%N)
awk -v h=$((h1 - h0)) -v i=$((i1 - i0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v g="$geometry" 'BEGIN {
    t = t1 - t0
    printf "intro %.1f s in a %s window: intro %.2f %% of a core, host %.2f %% of a core\n", t, g, 100 * i / hz / t, 100 * h / hz / t
}'

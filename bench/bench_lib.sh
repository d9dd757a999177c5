# What the whole-run benches share (sourced, not run): a scratch copy of
# the magazine directory, removed at the end with every process the bench
# started; CPU time of a process; and for the window's benches a private
# Xvfb with start.exe in it. A bench sets bench_name first and keeps the
# pids it must end at the end in start_pid (a process group), program and
# xvfb_pid.
#   bench_name=idle_bench
#   source "$(dirname "$0")/../../../bench/bench_lib.sh"

bench_fail() {
    echo "$bench_name: $*" >&2
    exit 1
}

bench_needs() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || bench_fail "$tool is missing"
    done
}

bench_cleanup() {
    disown -a 2>/dev/null || true  # ended here on purpose: no "Killed" from the shell
    [[ -n "${start_pid:-}" ]] && kill -KILL -- "-$start_pid" 2>/dev/null || true
    [[ -n "${program:-}" ]] && kill -KILL "$program" 2>/dev/null || true
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n "${work:-}" ]] && rm -rf "$work"
    return 0
}
trap bench_cleanup EXIT

# bench_copy_magazine DIR: $work holds a copy of DIR and is the current
# directory from now on.
bench_copy_magazine() {
    work=$(mktemp -d)
    cp -R "$1"/. "$work"/
    cd "$work"
}

# CPU ticks (user + system, all threads) of a process; $bench_hz a second.
bench_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
bench_hz=$(getconf CLK_TCK)

# bench_share TICKS T0 T1: the ticks as a percentage of one core from T0 to T1.
bench_share() {
    awk -v n="$1" -v hz="$bench_hz" -v t0="$2" -v t1="$3" 'BEGIN { printf "%.2f", 100 * n / hz / (t1 - t0) }'
}

# bench_elapsed T0 T1: the seconds between two `date +%s.%N`.
bench_elapsed() { awk -v t0="$1" -v t1="$2" 'BEGIN { printf "%.1f", t1 - t0 }'; }

# bench_child PARENT NAME...: the first child of PARENT with one of the names.
bench_child() {
    local parent=$1 child name
    shift
    for child in $(cat /proc/"$parent"/task/*/children); do
        for name in "$@"; do
            # The kernel keeps 15 bytes of a name.
            if [[ $(cat /proc/"$child"/comm 2>/dev/null) == "${name:0:15}" ]]; then
                echo "$child"
                return 0
            fi
        done
    done
    return 0
}

# bench_window CONFIG: a private Xvfb (it picks a free display itself) and
# start.exe of $work in it with vemi8.cfg CONFIG; $window is its window,
# the pointer parked in its corner.
bench_window() {
    bench_needs Xvfb xdotool
    printf '%s' "$1" > vemi8.cfg
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/.display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do [[ -s "$work/.display" ]] && break; sleep 0.05; done
    [[ -s "$work/.display" ]] || bench_fail "Xvfb did not start"
    export DISPLAY=:$(head -1 "$work/.display")
    setsid env -u VEMI_HOST -u VEMI_SCRIPT ./start.exe </dev/null >/dev/null 2>&1 &
    start_pid=$!
    window=$(timeout 30 xdotool search --sync --name '^VEMi-MaGSYSTEM' | head -1)
    [[ -n "$window" ]] || bench_fail "no window appeared"
    xdotool mousemove --window "$window" 1200 900
}

#!/bin/bash
# The intro's cost in the page against the desktop's: the window's
# anim_bench.sh (intro and window host under Xvfb) and intro_page.mjs (the
# page in headless Chromium), one after the other over the same SECONDS of
# the intro, and the page's main thread as a multiple of the desktop's intro
# and host together (the page's one thread does the work of both). Target:
# at most 1.5. Build the desktop as anim_bench.sh says and the page with the
# preset web:
#   hosts/web/bench/intro_bench.sh build-release/magazine build-web/page [SECONDS]
set -euo pipefail
here=$(dirname "$0")
magazine=${1:?usage: intro_bench.sh MAGAZINE_DIR PAGE_DIR [SECONDS]}
page=${2:?usage: intro_bench.sh MAGAZINE_DIR PAGE_DIR [SECONDS]}
seconds=${3:-20}

desktop=$("$here/../../sdl/bench/anim_bench.sh" "$magazine" "$seconds")
echo "$desktop"
browser=$(node "$here/intro_page.mjs" "$page" "$seconds")
echo "$browser"
intro=$(sed -E 's/.*intro ([0-9.]+) % of a core.*/\1/' <<<"$desktop")
host=$(sed -E 's/.*host ([0-9.]+) % of a core.*/\1/' <<<"$desktop")
main=$(sed -E 's/.*main thread ([0-9.]+) % of a core.*/\1/' <<<"$browser")
awk -v i="$intro" -v h="$host" -v m="$main" 'BEGIN {
    printf "the main thread of the page: %.2f times the intro and host of the desktop (%.2f %%), %.2f times its intro alone\n",
           m / (i + h), i + h, (i > 0 ? m / i : 0) }'

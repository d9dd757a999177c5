#!/usr/bin/env bash
# Builds the page (preset web, with the issue's files of the default build)
# and plays a first visit in headless Chromium against the default build's
# headless host: the canvas must show each of the host's snapshots exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/magazine/vemi8txt.dat ]; then
  cmake --preset default
  cmake --build --preset default -j "$(nproc)"
fi
# The page's music player from the npm registry, as hosts/web/package-lock.json pins it.
npm ci --prefix hosts/web --no-audit --no-fund
cmake --preset web
cmake --build --preset web -j "$(nproc)"
node tests/browser/page_test.mjs build/magazine build-web/page

#!/usr/bin/env bash
# Checks the format, then builds and runs all tests: once as released (the
# end-to-end ones a second time on the plain drawing paths), once under
# AddressSanitizer and
# UndefinedBehaviorSanitizer (without the long run, which measures memory and
# takes minutes), once with the whole run in one process, and the page in
# headless Chromium. In CI (CI set) each fuzz target then runs for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Every C++ file as .clang-format says.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default
# The programs' end-to-end tests once more on the plain drawing paths, which
# a processor with the wide byte instructions would otherwise never take.
VEMI_WIDE_BYTES=off ctest --preset default -L end_to_end
# In CI, as root: the Debian package built, installed with apt, started and removed.
if [ -n "${CI:-}" ] && [ "$(id -u)" -eq 0 ]; then
  bash scripts/test-deb.sh
fi
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -LE long
# The same programs with the whole run in one process (the browser's PC).
cmake --preset single
cmake --build --preset single -j "$jobs"
ctest --preset single -LE long
# The page: the browser build in headless Chromium against the default build.
bash scripts/test-web.sh
if [ -n "${CI:-}" ]; then
  bash scripts/fuzz.sh 60
fi

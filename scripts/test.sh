#!/usr/bin/env bash
# Builds and runs all tests: once as released, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the long run, which measures memory and
# takes minutes), and once with the whole run in one process. In CI (CI set)
# each fuzz target then runs for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -LE long
# The same programs with the whole run in one process (the browser's PC).
cmake --preset single
cmake --build --preset single -j "$jobs"
ctest --preset single -LE long
if [ -n "${CI:-}" ]; then
  bash scripts/fuzz.sh 60
fi

#!/usr/bin/env bash
# Builds and runs all tests: once as released, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the long run, which measures memory and
# takes minutes). In CI (CI set) each fuzz target then runs for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -LE long
if [ -n "${CI:-}" ]; then
  bash scripts/fuzz.sh 60
fi

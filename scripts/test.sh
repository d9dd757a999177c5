#!/usr/bin/env bash
# Builds and runs all tests: once as released, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan

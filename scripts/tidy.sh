#!/usr/bin/env bash
# clang-tidy's bug checks (.clang-tidy) over the tree, from the compile
# database of a default build. The programs' database entries read the
# boundary prelude as a precompiled header of g++, which clang cannot load:
# this script gives clang-tidy a copy of the database in which those entries
# read cmake/boundary/prelude.h as a plain header instead, as the compiler
# would have read it before. Exit status 1 when a check finds something.
#   scripts/tidy.sh [BUILD_DIR [FILE_REGEX]]   (default: build, every source outside the build trees)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${2:-"^$PWD/(?!build)"}
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: no $build/compile_commands.json: cmake --preset default first" >&2; exit 2; }
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
python3 - "$build/compile_commands.json" "$database/compile_commands.json" "$PWD/cmake/boundary/prelude.h" <<'PY'
import json, re, sys
source, target, prelude = sys.argv[1:]
entries = json.load(open(source))
for entry in entries:
    command = re.sub(r"-include \S*/cmake_pch\.hxx", "-include " + prelude, entry["command"])
    entry["command"] = command.replace(" -Winvalid-pch", "")
json.dump(entries, open(target, "w"), indent=1)
PY
# g++'s own warning options mean nothing to clang.
run-clang-tidy -quiet -p "$database" -j "${TIDY_JOBS:-6}" -extra-arg=-Wno-unknown-warning-option "$files"

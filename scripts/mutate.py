#!/usr/bin/env python3
"""Applies one-line faults to the source, one at a time, and reports each
fault that the test suite lets through.

    python3 scripts/mutate.py [--list FILE] [--only TEXT] [--build-dir DIR]

The faults are listed in scripts/mutations.txt (the format is described at
its top). For each fault the script changes the one line in the working
tree, rebuilds in a build tree of its own (build-mutate, configured like the
default preset), runs the tests the entry names (all but the long run when it
names none) and puts the line back, also when it is interrupted. A fault that
no test notices "survives": the suite has a gap there, to be closed by a test
of the behaviour.

A tool for developers, not a gate of CI: a run over the whole list takes a
while (one rebuild and one test run per fault).
"""

import argparse
import os
import signal
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def read_list(path):
    """The entries of the list: dicts with name, file, old, new, tests."""
    entries = []
    current = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line.startswith("== "):
            current = {"name": line[3:].strip(), "line": number, "tests": ""}
            entries.append(current)
            continue
        key, sep, value = line.partition(":")
        if current is None or not sep or key not in ("file", "old", "new", "tests"):
            sys.exit(f"{path}:{number}: expected '== name' or 'file:', 'old:', 'new:', 'tests:'")
        value = value[1:] if value.startswith(" ") else value
        current[key] = value.replace("\\n", "\n") if key in ("old", "new") else value
    for entry in entries:
        for key in ("file", "old", "new"):
            if key not in entry:
                sys.exit(f"{path}:{entry['line']}: '{entry['name']}' has no '{key}:'")
    return entries


def run(command, log):
    with open(log, "w", encoding="utf-8") as out:
        return subprocess.run(command, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT).returncode


def try_fault(entry, build_dir, jobs, logs):
    source = ROOT / entry["file"]
    original = source.read_text(encoding="utf-8")
    count = original.count(entry["old"])
    if count != 1:
        return "NOT APPLIED", f"the old text occurs {count} times in {entry['file']}"
    source.write_text(original.replace(entry["old"], entry["new"], 1), encoding="utf-8")
    try:
        tag = "".join(c if c.isalnum() else "_" for c in entry["name"])[:60]
        if run(["cmake", "--build", str(build_dir), "-j", str(jobs)], logs / f"{tag}.build.log") != 0:
            return "BUILD FAILED", f"see {logs / (tag + '.build.log')}"
        test = ["ctest", "--test-dir", str(build_dir), "-j", str(jobs), "-LE", "long", "--timeout", "300"]
        if entry["tests"]:
            test += ["-R", entry["tests"]]
        if run(test, logs / f"{tag}.test.log") != 0:
            return "caught", ""
        return "SURVIVED", f"no test of '{entry['tests'] or 'the suite'}' failed"
    finally:
        source.write_text(original, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", type=Path, default=ROOT / "scripts" / "mutations.txt")
    parser.add_argument("--only", default="", help="only the faults whose name contains this text")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-mutate")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    entries = [e for e in read_list(args.list) if args.only in e["name"]]
    if not entries:
        sys.exit("no fault in the list matches")
    # An interruption must still put the line back: SIGTERM becomes an
    # exception that unwinds through the finally above.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))

    build_dir = args.build_dir.resolve()
    logs = build_dir / "mutation-logs"
    configure = ["cmake", "--preset", "default", "-B", str(build_dir), "-DVEMI_BENCHMARKS=OFF"]
    if subprocess.run(configure, cwd=ROOT, stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("configuring " + str(build_dir) + " failed")
    logs.mkdir(parents=True, exist_ok=True)
    if run(["cmake", "--build", str(build_dir), "-j", str(args.jobs)], logs / "unchanged.build.log") != 0:
        sys.exit("the unchanged tree does not build; see " + str(logs / "unchanged.build.log"))

    survivors = 0
    for entry in entries:
        verdict, detail = try_fault(entry, build_dir, args.jobs, logs)
        survivors += verdict != "caught"
        print(f"{verdict:12} {entry['name']}" + (f"  ({detail})" if detail else ""), flush=True)
    # The tree's own build again, so that build-mutate matches the sources.
    run(["cmake", "--build", str(build_dir), "-j", str(args.jobs)], logs / "restored.build.log")
    print(f"{len(entries) - survivors} of {len(entries)} faults caught")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the table of the programs' globals for the one-process PC.

    make_globals_table.py OUT.cpp NM READOBJ ARCHIVE...

Every object of the given libraries is read; each data symbol it defines
(initialised or zeroed) becomes a row of address and size, reached through
its symbol name. A global that only its own file can name (static, or in an
unnamed namespace) cannot be reached from here: it is reported and the build
fails, since such a global would keep its value from one start of a program
to the next.

The table copies bytes, so every global in it must be a plain record of
bytes. An object that runs code of its own at start-up or registers a
destructor (a `std::string` or `std::vector` global, a global set by a
function call) holds a global that is not: copying its bytes back would
hand the next program pointers to memory freed since. Such an object is
reported and the build fails too.
"""
import re
import subprocess
import sys

# The section of PC_SCRATCH (pc/pc.h).
SCRATCH_SECTION = ".bss.vemi_scratch"


def elf_symbols(nm, archive):
    out = subprocess.run([nm, "-S", "--format=sysv", "--defined-only", archive], check=True,
                         capture_output=True, text=True).stdout
    member = archive
    for line in out.splitlines():
        m = re.match(r"Symbols from .*\[(.*)\]:", line)
        if m:
            member = m.group(1)
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 7 or not parts[4]:
            continue
        name, _, kind, _, size, _, section = parts
        # Constants (also tables of pointers, which the loader relocates and
        # then protects) never change, so they need no fresh start.
        if section.startswith((".rodata", ".data.rel.ro")):
            continue
        # A file's scratch (PC_SCRATCH) is filled before every use.
        if section == SCRATCH_SECTION:
            continue
        if kind in "DBdb":
            yield member, name, int(size, 16), kind.islower()


def readobj_members(readobj, archive):
    """Each member of the archive with llvm-readobj's sections and symbols of it."""
    out = subprocess.run([readobj, "--sections", "--symbols", archive], check=True,
                         capture_output=True, text=True).stdout
    members = []
    for block in re.split(r"\n(?=File: )", out):
        m = re.match(r"File: (.*)", block)
        if m:
            members.append((m.group(1).strip(), block))
    return members


def wasm_symbols(members):
    for member, block in members:
        # The data segments in order: a symbol names its segment by index.
        segments = re.findall(r"Segment \{\s*Name: (\S+)", block)
        for symbol in re.split(r"\n\s*Symbol \{", block)[1:]:
            if "Type: DATA" not in symbol or "UNDEFINED" in symbol:
                continue
            name = re.search(r"Name: (\S+)", symbol)
            size = re.search(r"Size: (0x[0-9A-Fa-f]+)", symbol)
            index = re.search(r"Segment: (0x[0-9A-Fa-f]+)", symbol)
            if not (name and size and index):
                continue
            segment = segments[int(index.group(1), 16)] if int(index.group(1), 16) < len(segments) else ""
            # Constants never change, so they need no fresh start.
            if segment.startswith(".rodata") or segment == SCRATCH_SECTION:
                continue
            yield member, name.group(1), int(size.group(1), 16), "BINDING_LOCAL" in symbol


# What an object holds when it runs code before main or registers a
# destructor: the start-up tables of ELF and the references that register.
START_UP_SECTIONS = (".init_array", ".ctors", ".preinit_array")
REGISTERS_DESTRUCTOR = ("__cxa_atexit", "atexit", "__cxa_thread_atexit")
# Priorities up to 100 are the implementation's own, never a program's
# global: a sanitizer build starts each object's checks from .init_array.00099.
RESERVED_PRIORITY = 100


def program_start_up(section):
    if not section.startswith(START_UP_SECTIONS):
        return False
    priority = re.fullmatch(r"\.(?:init_array|ctors)\.(\d+)", section)
    return not (priority and int(priority.group(1)) <= RESERVED_PRIORITY)


def start_up_code(members, wasm):
    """The members with start-up code, each with what betrays it."""
    for member, block in members:
        if wasm:
            inits = re.search(r"InitFunctions \[\s*\n\s*\d", block)
            if inits:
                yield member, "start-up code (init functions)"
        else:
            for section in re.findall(r"Section \{\s*Index: \d+\s*Name: (\S+)", block):
                if program_start_up(section):
                    yield member, f"start-up code ({section})"
        for symbol in re.split(r"\n\s*Symbol \{", block)[1:]:
            name = re.search(r"Name: (\S+)", symbol)
            undefined = "UNDEFINED" in symbol or "Section: Undefined" in symbol
            if name and undefined and name.group(1) in REGISTERS_DESTRUCTOR:
                yield member, f"a destructor run at exit ({name.group(1)})"


def is_wasm(archive):
    with open(archive, "rb") as f:
        data = f.read(4096)
    return b"\0asm" in data


def main():
    out_path, nm, readobj, archives = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    rows, local, constructed = [], [], []
    for archive in archives:
        wasm = is_wasm(archive)
        members = readobj_members(readobj, archive)
        constructed += [f"{member}: {what}" for member, what in start_up_code(members, wasm)]
        symbols = wasm_symbols(members) if wasm else elf_symbols(nm, archive)
        for member, name, size, is_local in symbols:
            if is_local:
                local.append(f"{member}: {name}")
            elif size > 0:
                rows.append((name, size))
    if local:
        sys.stderr.write("globals that the one-process PC cannot give each program start afresh "
                         "(make them external, or part of the program's state record):\n  "
                         + "\n  ".join(local) + "\n")
        return 1
    if constructed:
        sys.stderr.write("globals that the one-process PC cannot copy back at each program start, since they "
                         "are not plain bytes (keep such state in fixed-size buffers or plain records):\n  "
                         + "\n  ".join(sorted(set(constructed))) + "\n")
        return 1
    rows = sorted(set(rows))
    lines = ["// Generated by pc/single/make_globals_table.py: the programs' globals.",
             '#include "pc/single/programs.h"', ""]
    for i, (name, _) in enumerate(rows):
        lines.append(f'extern char vemi_global_{i} __asm__("{name}");')
    lines += ["", "extern const ProgramGlobal vemi_program_globals[] = {"]
    for i, (_, size) in enumerate(rows):
        lines.append(f"    {{&vemi_global_{i}, {size}}},")
    if not rows:
        lines.append("    {nullptr, 0},")
    lines += ["};", f"extern const std::size_t vemi_program_global_count = {len(rows)};", ""]
    with open(out_path, "w") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())

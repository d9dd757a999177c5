#!/usr/bin/env python3
"""Builds pc/rom_font.cpp, the 8 x 8 and 8 x 16 character ROM of the virtual
PC's video BIOS, from Debian console fonts (package console-setup-linux).

Each console font carries a Unicode table; the ROM's 256 characters are code
page 437, so every code point of CP437 below is looked up in the fonts of a
list, first font first. A character that no font of the list has is an error,
so a ROM with holes is never written.

    python3 pc/fonts/make_rom_font.py [FONT_DIR] > pc/rom_font.cpp
"""

import gzip
import os
import sys

# Code page 437 as the PC's character generator shows it: 00h-1Fh and 7Fh are
# the graphic characters, not control codes; 00h and FFh show blank.
CP437 = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
] + list(range(0x20, 0x7F)) + [
    0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
assert len(CP437) == 256

# Code points that show blank whatever a font has for them.
BLANK = {0x0000, 0x00A0}

# Fonts in the order they are asked; the first covers code page 437 best, the
# others (all cut from the same VGA design) only fill the characters it lacks.
FONTS = {
    8: ["FullCyrSlav-VGA8.psf.gz", "FullGreek-VGA8.psf.gz", "Uni2-VGA8.psf.gz",
        "Lat15-VGA8.psf.gz"],
    16: ["FullGreek-VGA16.psf.gz", "FullCyrSlav-VGA16.psf.gz", "Lat15-VGA16.psf.gz",
         "Uni2-VGA16.psf.gz"],
}

# Where no font has a code point, the character that looks the same on the PC.
ALIASES = {
    0x25BA: 0x25B6,  # black right-pointing pointer / triangle
    0x25C4: 0x25C0,  # black left-pointing pointer / triangle
}

# Characters drawn here, in the style of the VGA fonts, because no console
# font has them in its own right: the 8-line fonts lack these symbols, and
# their Greek letters are look-alikes taken from other code pages (pi shows as
# three bars, sigma as a box corner). A drawn glyph wins over every font.
OWN_GLYPHS = {
    8: {
        0x20A7: "#####... ##..##.. ##..##.. #####.#. ##...##. ##..#### ##...##. ##...###",  # ₧
        0x2310: "........ ........ ........ #######. ##...... ##...... ........ ........",  # ⌐
        0x03B1: "........ ........ .###.##. ##.###.. ##..#... ##.###.. .###.##. ........",  # α
        0x0393: "#######. ##...##. ##...... ##...... ##...... ##...... ##...... ........",  # Γ
        0x03C0: "........ #######. .##.##.. .##.##.. .##.##.. .##.##.. .##.##.. ........",  # π
        0x03A3: "#######. ##...##. .##..... ..##.... .##..... ##...##. #######. ........",  # Σ
        0x03C3: "........ ........ .######. ##.##... ##.##... ##.##... .###.... ........",  # σ
        0x03C4: "........ .###.##. ##.###.. ...##... ...##... ...##... ...##... ........",  # τ
        0x03A6: "######.. ..##.... .####... ##..##.. ##..##.. .####... ..##.... ######..",  # Φ
        0x0398: "..###... .##.##.. ##...##. #######. ##...##. .##.##.. ..###... ........",  # Θ
        0x03A9: "..###... .##.##.. ##...##. ##...##. .##.##.. .##.##.. ###.###. ........",  # Ω
        0x03B4: "..####.. .##..... ..##.... .#####.. ##..##.. ##..##.. .####... ........",  # δ
        0x221E: "........ ........ .###.##. ##.##.## ##.##.## .##.###. ........ ........",  # ∞
        0x03C6: "......## .....##. .######. ##.##.## ##.##.## .######. .##..... ##......",  # φ
        0x03B5: "..####.. .##..... ##...... ######.. ##...... .##..... ..####.. ........",  # ε
        0x2229: "........ .####... ##..##.. ##..##.. ##..##.. ##..##.. ##..##.. ........",  # ∩
        0x2261: "........ ######.. ........ ######.. ........ ######.. ........ ........",  # ≡
    },
    16: {},
}


def drawn(art):
    """Glyph bytes from rows of '#' and '.' separated by blanks."""
    return bytes(int(row.replace("#", "1").replace(".", "0"), 2) for row in art.split())


def read_psf(path):
    """Returns (height, {code point: glyph bytes}) of a PSF1 or PSF2 font."""
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width_bytes = 1
        body = data[4:4 + count * height]
        table = data[4 + count * height:]
        if not mode & 6:
            raise ValueError(f"{path}: no Unicode table")
        pos = 0
        for index in range(count):
            in_sequence = False
            while True:
                if pos + 2 > len(table):
                    raise ValueError(f"{path}: Unicode table ends early")
                u = table[pos] | table[pos + 1] << 8
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    glyphs.setdefault(u, body[index * height:(index + 1) * height])
    elif data[:4] == b"\x72\xb5\x4a\x86":
        header = [int.from_bytes(data[i:i + 4], "little") for i in range(0, 32, 4)]
        _, _, header_size, flags, count, char_size, height, width = header
        width_bytes = (width + 7) // 8
        if width != 8:
            raise ValueError(f"{path}: glyphs are {width} pixels wide, not 8")
        if not flags & 1:
            raise ValueError(f"{path}: no Unicode table")
        body = data[header_size:header_size + count * char_size]
        table = data[header_size + count * char_size:]
        pos = 0
        for index in range(count):
            end = table.index(b"\xff", pos)
            entry = table[pos:end]
            pos = end + 1
            singles = entry.split(b"\xfe")[0].decode("utf-8")
            for ch in singles:
                glyphs.setdefault(ord(ch), body[index * char_size:(index + 1) * char_size])
    else:
        raise ValueError(f"{path}: not a PSF font")
    assert width_bytes == 1
    return height, glyphs


def unambiguous(glyphs):
    """The font's glyphs for code page 437 without the stand-ins: many console
    fonts map characters they lack (double box lines, triangles, Greek
    letters) to a look-alike, so a glyph that serves two characters of code
    page 437 is trusted for neither."""
    users = {}
    for u in CP437:
        if u in glyphs and u not in BLANK and u != 0x20:
            users.setdefault(glyphs[u], set()).add(u)
    taken = {g for g, us in users.items() if len(us) > 1}
    return {u: g for u, g in glyphs.items() if g not in taken}


def find_glyph(fonts, u, sources):
    for wanted in (u, ALIASES.get(u)):
        for name, glyphs in fonts:
            if wanted in glyphs:
                sources[name] = sources.get(name, 0) + 1
                return glyphs[wanted]
    return None


def build_rom(font_dir, height):
    """The 256 glyphs of one ROM."""
    fonts = []
    for name in FONTS[height]:
        font_height, glyphs = read_psf(os.path.join(font_dir, name))
        if font_height != height:
            raise ValueError(f"{name}: {font_height} lines, not {height}")
        fonts.append((name, unambiguous(glyphs)))
    rom, sources, missing = [], {}, []
    for code, u in enumerate(CP437):
        if u in BLANK:
            rom.append(bytes(height))
            continue
        if u in OWN_GLYPHS[height]:
            glyph = drawn(OWN_GLYPHS[height][u])
            sources["drawn in make_rom_font.py"] = sources.get("drawn in make_rom_font.py", 0) + 1
        else:
            glyph = find_glyph(fonts, u, sources)
        if glyph is None:
            missing.append(f"{code:02X}h (U+{u:04X})")
        else:
            rom.append(glyph)
    if missing:
        raise ValueError(f"8x{height}: no font has " + ", ".join(missing))
    return rom, sources


def c_array(name, rom, height):
    lines = [f"const uint8_t {name}[256 * {height}] = {{"]
    for code, glyph in enumerate(rom):
        row = ", ".join(f"0x{b:02x}" for b in glyph)
        lines.append(f"    {row},  // {code:02X}h")
    lines.append("};")
    return "\n".join(lines)


def main():
    font_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    rom16, sources16 = build_rom(font_dir, 16)
    rom8, sources8 = build_rom(font_dir, 8)
    print("// The character ROM of the video BIOS: code page 437 in 8 x 8 and 8 x 16.")
    print("// Generated by pc/fonts/make_rom_font.py from Debian's console fonts")
    print("// (console-setup-linux); do not edit, see pc/fonts/README.md. Glyphs taken:")
    for label, sources in (("8x8", sources8), ("8x16", sources16)):
        print(f"//   {label}: " + ", ".join(f"{n} {c}" for n, c in sources.items()))
    print('#include "pc/rom_font.h"')
    print()
    print(c_array("rom_font_8x8", rom8, 8))
    print()
    print(c_array("rom_font_8x16", rom16, 16))


if __name__ == "__main__":
    try:
        main()
    except (OSError, ValueError) as error:
        sys.exit(f"make_rom_font: {error}")

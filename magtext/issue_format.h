// The files of an issue as the menu, the reader and the editors' tools all
// know them: their names, the text file's limits and the places of the
// pictures in the picture container. The tools check an issue against these
// very numbers, so an issue they accept is one the programs read as meant.
#pragma once

#include <cstdint>

// The data files, in the magazine directory.
constexpr char TEXT_FILE_NAME[] = "vemi8txt.dat";
constexpr char PICTURE_FILE_NAME[] = "vemi8.-6-";
constexpr char FONT_FILE_NAME[] = "vemi8.-5-";

// The text file: the contents section, then the article sections, each
// opened by a separator byte and an 8-byte name line.
constexpr uint8_t SECTION_SEPARATOR = 0xFE;
constexpr int CONTENTS_MAX_ENTRIES = 200;
constexpr int TITLE_BYTES = 90;
constexpr int ENTRY_NAME_BYTES = 12;
constexpr int ARTICLE_NAME_BYTES = 8;
// A line slot holds 90 bytes of a line; counting and skipping read at most
// 89 bytes with the line feed, so only lines of up to 88 bytes are counted,
// skipped and read alike.
constexpr int LINE_SLOT_BYTES = 90;
constexpr int LINE_BYTES = 88;
// The screen draws at most this many character cells of a line.
constexpr int LINE_CELLS = 80;
// Line numbers and counts are unsigned 16-bit and counts are rounded up to a
// multiple of 25: the largest count whose rounding still fits. The reader
// never shows a line after it.
constexpr uint16_t ARTICLE_MAX_LINES = 65525;

// The font file: 256 characters of 16 rows.
constexpr int FONT_FILE_BYTES = 4096;

// One picture of the container: a PCX picture whose palette closes its slot.
struct PictureSlot {
    const char* role;
    uint32_t start;
    uint32_t end;
    int width;
    int height;  // 0: any height
};

constexpr PictureSlot POINTER_PICTURE = {"pointer", 0, 978, 10, 20};
constexpr PictureSlot BACKGROUND_PICTURE = {"background", 978, 209770, 640, 480};
constexpr PictureSlot BUTTONS_PICTURE = {"buttons", 209770, 211126, 640, 0};
constexpr PictureSlot PANEL_PICTURE = {"panel", 211126, 249917, 640, 80};

constexpr int PICTURE_COUNT = 4;
constexpr PictureSlot PICTURE_SLOTS[PICTURE_COUNT] = {POINTER_PICTURE, BACKGROUND_PICTURE, BUTTONS_PICTURE,
                                                      PANEL_PICTURE};
constexpr uint32_t PICTURE_FILE_BYTES = PANEL_PICTURE.end;
constexpr int PALETTE_BYTES = 768;
// The pointer picture as the menu and the reader keep it, a byte a pixel.
constexpr int POINTER_BYTES = POINTER_PICTURE.width * POINTER_PICTURE.height;

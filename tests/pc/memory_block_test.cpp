// Block moves and fills against the same bytes poked one at a time: at the
// bank boundary, the end of the 64 KB window and of video memory, across
// the edges of the mapped areas, in text mode and in mode 13h.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/pc.h"
#include "pc/testing.h"

namespace {

// The window position counts granules, so it means nothing without the granularity: position 4 is
// 0x40000 with 64 KB granules but 0x4000 with 4 KB ones.
struct BlockCase {
    const char* what;
    uint16_t granularity_kb;
    uint16_t mode;    // BIOS mode, or a VESA mode (100h and up)
    uint16_t window;  // window A's position, in granules
    uint16_t seg, off;
    std::size_t n;
};

// Rows sit on an edge so that a block has bytes on both sides of it. The text screen row starts at
// 0x0F90, 16 bytes before 80 * 25 * 2 = 0x0FA0, and runs 16 bytes beyond. Segment 0x9FFF begins 16
// bytes below 0xA0000. Granule 511 of 4 KB is 0x1FF000, and a block from offset 0x0F00 reaches
// 0x200000 after 0x100 bytes. The last row, of length zero, must change nothing.
const BlockCase CASES[] = {
    {"mode 13h, past the end of the window", 64, 0x13, 0, 0xA000, 0xFFF0, 0x20},
    {"mode 13h, longer than the segment", 64, 0x13, 0, 0xA000, 0x0100, 0x10010},
    {"text mode, the text screen's end", 64, 0x03, 0, 0xB800, 0x0F90, 0x20},
    {"text mode, into the text screen from below", 64, 0x03, 0, 0xB000, 0x7FF0, 0x20},
    {"the BIOS data area's end", 64, 0x03, 0, 0x0040, 0x00F0, 0x20},
    {"unmapped memory into the window", 64, 0x13, 0, 0x9FFF, 0x0000, 0x40},
    {"the window into unmapped memory", 64, 0x13, 0, 0xAFFF, 0x0000, 0x40},
    {"the ROM", 64, 0x13, 0, 0xC000, 0x0000, 0x40},
    {"VESA bank 4, wrapping in its bank", 64, 0x101, 4, 0xA000, 0xF000, 0x2000},
    {"VESA 4 KB granules, the window straddling video memory's end", 4, 0x101, 511, 0xA000, 0x0F00, 0x400},
    {"VESA window wholly beyond video memory", 64, 0x101, 40, 0xA000, 0x0000, 0x100},
    {"nothing", 64, 0x13, 0, 0xA000, 0x0000, 0},
};

// Makes a new PC and gives its memory a fixed pattern, so two calls with the same case start from
// equal contents and two snapshots differ only by the writes made after each call. The fill comes
// after the mode set, which may itself clear video memory.
void start(const BlockCase& c)
{
    PcConfig config;
    config.window_granularity_kb = c.granularity_kb;
    PcState* pc = pc_create_for_test(config);
    Regs r;
    if (c.mode >= 0x100) {
        r.ax = 0x4F02;
        r.bx = c.mode;
        pc_int10(r);
        // Cleared registers leave BX at 0, which for function 4F05h means set (BH = 0) window A
        // (BL = 0). DX then gives the position in granules.
        r = Regs{};
        r.ax = 0x4F05;
        r.dx = c.window;
        pc_int10(r);
        ASSERT_EQ(r.ax, 0x004F);
    } else {
        r.ax = c.mode;
        pc_int10(r);
    }
    // Something to overwrite, different everywhere.
    for (uint32_t i = 0; i < PC_VIDEO_MEMORY; ++i) pc->video_memory[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    for (uint32_t i = 0; i < sizeof pc->text_screen; ++i) (&pc->text_screen[0][0][0])[i] = static_cast<uint8_t>(i * 3);
}

struct Memory {
    std::vector<uint8_t> video, text, bda;
};

// Copies the areas of the current PC, because the next start() replaces that PC before the
// snapshot is compared. The pointer pairs in braces select the vector's range constructor.
Memory memory()
{
    const PcState* pc = pc_state();
    const uint8_t* text = &pc->text_screen[0][0][0];
    return {{pc->video_memory, pc->video_memory + PC_VIDEO_MEMORY},
            {text, text + sizeof pc->text_screen},
            {pc->bios_data_area, pc->bios_data_area + sizeof pc->bios_data_area}};
}

// The term i >> 16 tells a byte from the one 64 KB before it. In a block longer than the segment,
// byte 0 is 0x80 and byte 0x10000, which lands on the same address, is 0x81, so a move that leaves
// the wrong one there is noticed.
std::vector<uint8_t> source(std::size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x80 + i * 13 + (i >> 16));
    return bytes;
}

void expect_same(const Memory& expected, const Memory& got)
{
    EXPECT_TRUE(expected.video == got.video);
    EXPECT_TRUE(expected.text == got.text);
    EXPECT_TRUE(expected.bda == got.bda);
}

// The byte-wise run is the reference. It and the block run both begin with start(c), and the
// snapshots must agree over all three areas, so a stray write far from the block fails too.
TEST(MemoryBlock, BlocksWriteWhatBytePokesWriteAndReadWhatBytePeeksRead)
{
    for (const BlockCase& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = source(c.n);

        start(c);
        // The cast wraps the offset within the segment as a 16-bit register would: 0xFFF0 + 0x10
        // becomes 0, not 0x10000. The block calls have to follow the same path.
        for (std::size_t i = 0; i < c.n; ++i) pc_pokeb(c.seg, static_cast<uint16_t>(c.off + i), bytes[i]);
        const Memory moved_bytewise = memory();
        start(c);
        pc_poke_block(c.seg, c.off, bytes.data(), c.n);
        expect_same(moved_bytewise, memory());

        start(c);
        for (std::size_t i = 0; i < c.n; ++i) pc_pokeb(c.seg, static_cast<uint16_t>(c.off + i), 0x5A);
        const Memory filled_bytewise = memory();
        start(c);
        pc_fill_block(c.seg, c.off, 0x5A, c.n);
        expect_same(filled_bytewise, memory());

        // One byte more than the block, preset to 0xEE, shows a read that runs too far. It also
        // keeps the buffer non-empty for the row of length zero. The reads see the PC as the block
        // fill left it.
        std::vector<uint8_t> peeked(c.n + 1, 0xEE);
        pc_peek_block(c.seg, c.off, peeked.data(), c.n);
        bool same = true;
        for (std::size_t i = 0; i < c.n; ++i)
            same = same && peeked[i] == pc_peekb(c.seg, static_cast<uint16_t>(c.off + i));
        EXPECT_TRUE(same);
        EXPECT_EQ(peeked[c.n], 0xEE) << "nothing beyond the block";
    }
}

// Position 2 puts the window at 0x20000. The first two bytes fill 0x2FFFE and 0x2FFFF, then the
// offset wraps to 0 and the other two go to 0x20000 and 0x20001.
TEST(MemoryBlock, ARunPastTheWindowsEndGoesOnAtItsStartInTheSameBank)
{
    PcState* pc = pc_create_for_test();
    Regs r;
    r.ax = 0x4F02;
    r.bx = 0x101;
    pc_int10(r);
    r = Regs{};
    r.ax = 0x4F05;
    r.dx = 2;
    pc_int10(r);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    pc_poke_block(0xA000, 0xFFFE, bytes, 4);
    EXPECT_EQ(pc->video_memory[0x2FFFE], 1);
    EXPECT_EQ(pc->video_memory[0x2FFFF], 2);
    EXPECT_EQ(pc->video_memory[0x20000], 3);
    EXPECT_EQ(pc->video_memory[0x20001], 4);
    // A run that simply went on through video memory would have put the 3 here.
    EXPECT_EQ(pc->video_memory[0x30000], 0) << "the next bank is untouched";
}

// Only what the picture shows is published: video memory in every mode, the
// text screen only while text mode shows it, never the BIOS data area (the
// keyboard ring's head word, which a wait for a key's release writes all the
// time) nor memory that is not there. Blocks, bytes and words alike.
TEST(MemoryBlock, OnlyAWriteThatReachesThePictureIsPublished)
{
    struct Case {
        uint8_t mode;
        uint16_t seg, off;
        bool shown;
    };
    const Case cases[] = {
        {0x13, 0xA000, 0x10, true},  {0x03, 0xA000, 0x10, true},  {0x03, 0xB800, 0x10, true},
        {0x13, 0xB800, 0x10, false}, {0x10, 0xB800, 0x10, false}, {0x13, 0x0040, 0x1A, false},
        {0x03, 0x0040, 0x1A, false}, {0x03, 0x0040, 0x50, false}, {0x13, 0x9000, 0x10, false},
        {0x13, 0xC000, 0x10, false},
    };
    enum class Write { block, byte, word };
    for (const Case& c : cases) {
        for (Write how : {Write::block, Write::byte, Write::word}) {
            SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode) << " at " << c.seg << ":" << c.off
                                            << " as " << static_cast<int>(how));
            PcState* pc = pc_create_for_test();
            Regs r;
            r.ax = c.mode;
            pc_int10(r);
            pc_inb(0x3DA);
            // The status port is read on both sides of the write, so what was pending from the
            // mode set is not counted against it. The rows expecting no change also show that the
            // port read alone leaves the generation as it is.
            const uint32_t before = pc->video_generation.load();
            if (how == Write::block)
                pc_fill_block(c.seg, c.off, 9, 4);
            else if (how == Write::byte)
                pc_pokeb(c.seg, c.off, 9);
            else
                pc_pokew(c.seg, c.off, 0x0909);
            pc_inb(0x3DA);
            EXPECT_EQ(pc->video_generation.load() != before, c.shown);
        }
    }
}

// A direct pointer is given out just for a run that lies in one piece inside the window. With the
// window at 3 * 4096 = 0x3000, offset 0x100 is video memory 0x3100.
TEST(MemoryBlock, VideoBlockIsTheWindowsBytesWhereTheyAreInOnePiece)
{
    PcConfig config;
    config.window_granularity_kb = 4;
    PcState* pc = pc_create_for_test(config);
    Regs r;
    r.ax = 0x13;
    pc_int10(r);
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = 3;  // window A at 12 KB
    pc_int10(r);
    struct Case {
        const char* what;
        uint16_t seg, off;
        std::size_t n;
        long at;  // offset in video memory, -1: none
    };
    // Linear addresses decide, not the segment: A010:0000 and A000:0100 are both 0xA0100. From
    // offset 0xFF00 a run of 0x100 bytes ends exactly at the window's end, and one byte more would
    // wrap, so there is no single piece to point at.
    const Case cases[] = {
        {"in the window", 0xA000, 0x100, 640, 0x3100},
        {"the same address another way", 0xA010, 0x000, 640, 0x3100},
        {"up to the window's end", 0xA000, 0xFF00, 0x100, 0x12F00},
        {"past the segment's end, where it would wrap", 0xA000, 0xFF00, 0x101, -1},
        {"past the window's end", 0xA100, 0xF100, 0x100, -1},
        {"below the window", 0x9FFF, 0x0000, 0x20, -1},
        {"the text screen", 0xB800, 0x0000, 0x20, -1},
        {"none at all", 0xA000, 0x100, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_inb(0x3DA);
        const uint32_t before = pc->video_generation.load();
        // Handing out the pointer counts as a write to the picture, since stores made through it
        // pass no PC function. A refused request must leave the generation alone.
        uint8_t* block = pc_video_block(c.seg, c.off, c.n);
        pc_inb(0x3DA);
        if (c.at < 0) {
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(pc->video_generation.load(), before);
        } else {
            EXPECT_EQ(block, pc->video_memory + c.at);
            EXPECT_NE(pc->video_generation.load(), before);
        }
    }
    // A window past the end of video memory has none.
    r.ax = 0x4F05;
    r.bx = 0;
    // Eight granules before the end of video memory leave 8 * 4096 = 32768 bytes behind the
    // window: that length is granted, one more is refused.
    r.dx = static_cast<uint16_t>(PC_VIDEO_MEMORY / 4096 - 8);
    pc_int10(r);
    EXPECT_NE(pc_video_block(0xA000, 0, 8 * 4096), nullptr);
    EXPECT_EQ(pc_video_block(0xA000, 0, 8 * 4096 + 1), nullptr);
}

}  // namespace

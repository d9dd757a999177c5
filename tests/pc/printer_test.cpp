/*
 * Drives the parallel port as a program would, with data at 378h, status at 379h and control at
 * 37Ah, and checks what arrives at the destination named by VEMI_PRINTER: a file, a FIFO, "none"
 * or a "text:" directory. The tests that print set the variable before they create the PC. Bytes
 * go out through strobe_byte(), and bit 80h of the status tells ready from busy. The last test
 * leaves the ports aside and checks the notice record shared by the print side and the window,
 * with a writer and a reader thread.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/pc.h"
#include "pc/print_seam.h"
#include "pc/testing.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

// A print file of its own for each test, removed afterwards.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so tests do not see each other's prints. An old file is
        // removed first because printing appends.
        path_ = test_support::program_scratch_dir().file(
            std::string("pc_printer_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::remove(path_.c_str());
        setenv("VEMI_PRINTER", path_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VEMI_PRINTER");
        std::remove(path_.c_str());
    }
    // A file that was never created reads as an empty string, so the tests expecting no output
    // need not care whether it exists.
    std::string printed() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path_;
};

// As the reader hands over a byte: data, then the strobe up and down again.
void strobe_byte(uint8_t byte)
{
    pc_outb(0x378, byte);
    // The control register is read back so that its other bits survive. Bit 0 going from 0 to 1 is
    // what takes the byte, which is why the data port is written first.
    pc_outb(0x37A, static_cast<uint8_t>(pc_inb(0x37A) | 1));
    pc_outb(0x37A, static_cast<uint8_t>(pc_inb(0x37A) & ~1));
}

TEST_F(PrinterTest, EachRisingStrobeAppendsTheDataByte)
{
    pc_create_for_test();
    EXPECT_NE(pc_inb(0x379) & 0x80, 0) << "ready";
    // The bytes arrive raw and in order: 0x84 is not converted and the form feed is kept, unlike
    // in the "text:" directory.
    for (uint8_t b : {uint8_t{'H'}, uint8_t{0x84}, uint8_t{10}, uint8_t{13}, uint8_t{12}}) strobe_byte(b);
    EXPECT_EQ(printed(), "H\x84\n\r\f");
}

TEST_F(PrinterTest, OnlyTheEdgeCountsNotAStrobeHeldOrADataWrite)
{
    pc_create_for_test();
    pc_outb(0x378, 'a');
    pc_outb(0x37A, 1);
    pc_outb(0x37A, 1);
    // Written while the strobe is still high. Neither this, the repeated 1 before it nor the
    // falling edge after it may print, so a single 'a' comes out.
    pc_outb(0x378, 'b');
    pc_outb(0x37A, 0);
    EXPECT_EQ(printed(), "a");
}

TEST_F(PrinterTest, PrintsAppendToWhatTheFileHeld)
{
    {
        std::ofstream out(path_, std::ios::binary);
        out << "old";
    }
    pc_create_for_test();
    strobe_byte('x');
    EXPECT_EQ(printed(), "oldx");
}

TEST_F(PrinterTest, AStuckPrinterStaysBusyAndPrintsNothing)
{
    PcConfig config;
    config.printer_mode = 2;
    pc_create_for_test(config);
    // Asked many times over, so that a busy state which ends after some number of polls would
    // fail.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(pc_inb(0x379) & 0x80, 0);
    strobe_byte('x');
    EXPECT_EQ(printed(), "");
}

TEST_F(PrinterTest, AnAbsentPrinterFloatsAndPrintsNothing)
{
    PcConfig config;
    config.printer_mode = 1;
    pc_create_for_test(config);
    // 0xFF has bit 80h set, so an absent printer looks ready to a program, yet its bytes go
    // nowhere.
    EXPECT_EQ(pc_inb(0x379), 0xFF);
    strobe_byte('x');
    EXPECT_EQ(printed(), "");
}

TEST(Printer, APrintFileThatCannotBeWrittenMakesThePrinterBusy)
{
    // Two ways to fail: /dev/full opens but refuses the write, while the other path cannot be
    // opened at all. Both show up at the first byte, not when the PC is created.
    for (const char* file : {"/dev/full", "/nonexistent-dir/print.txt"}) {
        SCOPED_TRACE(file);
        setenv("VEMI_PRINTER", file, 1);
        PcState* pc = pc_create_for_test();
        ASSERT_NE(pc_inb(0x379) & 0x80, 0) << "ready before the first byte";
        testing::internal::CaptureStderr();
        strobe_byte('x');
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file), std::string::npos) << said;
        EXPECT_EQ(pc_inb(0x379) & 0x80, 0) << "busy, as out of paper";
        EXPECT_EQ(pc->printed_bytes.load(), 0u);
        unsetenv("VEMI_PRINTER");
    }
}

// A FIFO that nobody reads, and one whose reader has stopped reading: the
// strobe returns at once and the printer is busy, so the program's bounded
// wait gives the print up. The alarm turns a blocked open or write into a
// failure instead of a hung test.
TEST_F(PrinterTest, AFifoThatNobodyReadsNeverBlocksTheProgram)
{
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    alarm(20);
    pc_create_for_test();
    testing::internal::CaptureStderr();
    strobe_byte('x');
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    EXPECT_EQ(pc_inb(0x379) & 0x80, 0) << "busy without a reader";

    // Opening the read end with O_NONBLOCK succeeds without a writer. The PC is then created anew
    // so that the busy state of the first part is not carried over.
    int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    pc_create_for_test();
    testing::internal::CaptureStderr();
    int strobes = 0;
    // Nothing reads the pipe, so it fills until the printer turns busy. The count bounds the loop
    // should that never happen.
    while ((pc_inb(0x379) & 0x80) != 0 && strobes < 10'000'000) {
        strobe_byte('y');
        ++strobes;
    }
    const std::string full = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pc_inb(0x379) & 0x80, 0) << "busy once the pipe is full";
    EXPECT_NE(full.find(path_), std::string::npos) << full;
    alarm(0);
    close(reader);
}

TEST(Printer, ThePrinterNoneTakesTheBytesAndKeepsNothing)
{
    setenv("VEMI_PRINTER", "none", 1);
    PcState* pc = pc_create_for_test();
    strobe_byte('x');
    // The byte counts as printed although nothing is stored.
    EXPECT_EQ(pc->printed_bytes.load(), 1u);
    unsetenv("VEMI_PRINTER");
}

// Sorted, because a directory is listed in no particular order. A missing directory gives an empty
// list, so this can be polled before the first job has created it.
std::vector<std::string> texts_in(const std::string& dir)
{
    std::vector<std::string> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out.push_back(s.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool eventually(const std::function<bool()>& done)
{
    return test_support::wait_for(done, 30);
}

// A job ends at a form feed, after a pause, or when the program ends (here:
// its PC is replaced); the record tells the window where each print went.
TEST(Printer, JobsEndAtAFormFeedAPauseOrTheEndAndTheRecordSaysWhereTheyWent)
{
    const test_support::ScratchDir scratch("pc-printer-jobs");
    const std::string dir = scratch.file("prints");
    setenv("VEMI_PRINTER", ("text:" + dir).c_str(), 1);
    PcState* pc = pc_create_for_test();
    // An odd generation marks a notice being written. It yields an empty string here, and the poll
    // around it tries again.
    const auto notice = [pc] {
        const uint32_t generation = pc->printer_notice_generation.load();
        return generation % 2 == 0 ? std::string(pc->printer_notice) : std::string();
    };
    testing::internal::CaptureStderr();
    for (char c : std::string("Seite 1\n\r\f")) strobe_byte(static_cast<uint8_t>(c));
    // rfind with position 0 tests for a prefix, as the rest of the file name is not known to the
    // test. The text kept is "Seite 1\n", without the carriage return and form feed.
    EXPECT_TRUE(eventually([&] { return notice().rfind("printed 1 page to " + dir + "/vemi8-", 0) == 0; })) << notice();
    EXPECT_EQ(texts_in(dir), std::vector<std::string>{"Seite 1\n"});

    strobe_byte('A');
    EXPECT_TRUE(eventually([&] {
        return texts_in(dir) == std::vector<std::string>{"A\n", "Seite 1\n"};
    })) << "the pause ends the job";
    // No form feed and no pause: replacing the PC must finish this job before pc_create_for_test()
    // returns, for the files are read without waiting. 0x84 is stored as UTF-8, C3 A4.
    for (char c : std::string("\x84rger")) strobe_byte(static_cast<uint8_t>(c));
    pc_create_for_test();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts_in(dir), (std::vector<std::string>{"A\n", "Seite 1\n", "\xC3\xA4rger\n"})) << said;
    EXPECT_NE(said.find("vemi: printed 1 page to " + dir + "/vemi8-"), std::string::npos) << said;
    unsetenv("VEMI_PRINTER");
    std::filesystem::remove_all(dir);
}

// The window reads the notice while the print chain may be writing it: a
// notice is taken once, whole, without the program's prefix, cut to the
// record's field, and never as a mix of two.
TEST(Printer, TheNoticeIsReadOnceWholeAndNeverAMixOfTwo)
{
    PcState* pc = pc_create_for_test();
    uint32_t seen = 0;
    char text[sizeof pc->printer_notice];
    EXPECT_FALSE(read_printer_notice(*pc, seen, text)) << "nothing written yet";

    write_printer_notice(*pc, "vemi: printed 1 page to /tmp/x.pdf");
    ASSERT_TRUE(read_printer_notice(*pc, seen, text));
    EXPECT_STREQ(text, "printed 1 page to /tmp/x.pdf");
    // The reader's position in seen moved on with the first read, so the same generation is not
    // delivered again.
    EXPECT_FALSE(read_printer_notice(*pc, seen, text)) << "the same notice twice";

    const std::string long_text(300, 'x');
    write_printer_notice(*pc, long_text.c_str());
    ASSERT_TRUE(read_printer_notice(*pc, seen, text));
    EXPECT_EQ(std::string(text), long_text.substr(0, sizeof text - 1));

    // A writer caught in the middle: the generation is odd.
    pc->printer_notice_generation.fetch_add(1);
    EXPECT_FALSE(read_printer_notice(*pc, seen, text));
    // Even again but two higher than the generation last read, so the unchanged text counts as a
    // new notice.
    pc->printer_notice_generation.fetch_add(1);
    ASSERT_TRUE(read_printer_notice(*pc, seen, text));

    // Both texts fill the whole field with one letter, so any mixture differs from both.
    const std::string a(sizeof text - 1, 'a');
    const std::string b(sizeof text - 1, 'b');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i) write_printer_notice(*pc, (i % 2 == 0 ? a : b).c_str());
        done = true;
    });
    int reads = 0;
    bool torn = false;
    while (!done && !torn) {
        // A refused read is no error: either nothing new is there or the writer is in the middle
        // of it.
        if (!read_printer_notice(*pc, seen, text)) continue;
        ++reads;
        torn = text != a && text != b;
    }
    // Joined before the checks, since destroying a joinable thread ends the process.
    writer.join();
    EXPECT_FALSE(torn) << "read a mix of two notices: " << text;
    // Without a single successful read the check for a mix would have proved nothing.
    EXPECT_GT(reads, 0);
}

}  // namespace

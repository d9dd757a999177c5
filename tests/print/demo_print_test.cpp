// The reader prints the demo issue's long article from both of its blocks
// through each printer behind LPT1; faults of the printer leave the reader
// going on.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/cp437.h"
#include "print/paper.h"
#include "print_check.h"
#include "private_cups.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_article.h"

namespace fs = std::filesystem;

namespace {

using test_support::article_lines;
using test_support::key_step;
using test_support::LONG_ARTICLE;
using test_support::stripped_line;

constexpr std::size_t BLOCK_LINES = 600;

std::string utf8(const std::string& cp437)
{
    std::string out(cp437.size() * 3, '\0');
    out.resize(cp437_to_utf8(cp437.data(), cp437.size(), out.data(), out.size()));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// What the printer makes of a block: its stripped lines in UTF-8, in pages.
struct Block {
    std::string sent;                             // the bytes the reader sends
    std::vector<std::vector<std::string>> pages;  // lines_per_page lines each (the last fewer)
};

Block block_of(const std::vector<std::string>& lines, std::size_t first, std::size_t last, std::size_t per_page)
{
    Block b;
    b.sent = test_support::printed_block(lines, first, last);
    for (std::size_t i = first; i <= last; ++i) {
        if ((i - first) % per_page == 0) b.pages.emplace_back();
        b.pages.back().push_back(utf8(stripped_line(lines[i])));
    }
    return b;
}

// The text printer's file: each page up to its last printed line, a form
// feed before the next.
std::string text_file_of(const Block& b)
{
    std::string out;
    for (std::size_t p = 0; p < b.pages.size(); ++p) {
        if (p > 0) out += "\f";
        std::size_t used = b.pages[p].size();
        while (used > 0 && b.pages[p][used - 1].empty()) --used;
        for (std::size_t n = 0; n < used; ++n) out += b.pages[p][n] + "\n";
    }
    return out;
}

std::vector<std::string> squeezed(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string s;
        for (char c : line)
            if (c != ' ' || (!s.empty() && s.back() != ' ')) s += c;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (!s.empty()) out.push_back(s);
    }
    return out;
}

// Where two texts first differ, for the failure's message.
std::string first_difference(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    std::size_t n = 0;
    while (n < got.size() && n < expected.size() && got[n] == expected[n]) ++n;
    if (n == got.size() && n == expected.size()) return "equal";
    return "line " + std::to_string(n + 1) + ": got '" + (n < got.size() ? got[n] : "(end)") + "', expected '"
           + (n < expected.size() ? expected[n] : "(end)") + "'";
}

std::vector<std::string> files_in(const fs::path& dir, const std::string& extension)
{
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());  // named by the time: in the order printed
    return out;
}

const std::string START = test_support::READER_START;

// Prints the first block, pages into the second and prints it, then ends.
std::string script_printing_both_blocks()
{
    std::string script = START + key_step("p");
    for (int i = 0; i < 24; ++i) script += key_step("page-down");
    return script + key_step("p") + key_step("page-down") + key_step("escape");
}

// Prints the first block, pages on and ends.
std::string script_printing_once()
{
    return START + key_step("p") + key_step("page-down") + key_step("page-down") + key_step("escape");
}

class DemoIssue : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path magazine = VEMI_MAGAZINE_DIR;
        dir_ = fs::temp_directory_path()
               / ("demo_print_" + std::to_string(getpid()) + "_"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "config");
        if (!test_support::copy_demo_reader(magazine, dir_))
            GTEST_SKIP() << "the demo issue is not built in " << magazine;
        lines_ = article_lines(file_text((dir_ / "vemi8txt.dat").string()), LONG_ARTICLE);
        ASSERT_GT(lines_.size(), BLOCK_LINES) << "the long article must need a second block";
        // No line wraps, so that the pages are the lines counted off.
        for (const std::string& line : lines_) ASSERT_LE(stripped_line(line).size(), 80u) << line;
    }
    void TearDown() override
    {
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }

    // Runs the reader on the long article with `environment` ("NAME=value")
    // added, `wrap` before it (a program that runs the rest of its arguments);
    // its exit status, -1 when it did not end within two minutes.
    int run(const std::string& script, const std::vector<std::string>& environment,
            const std::vector<std::string>& wrap = {})
    {
        return test_support::run_to_end(reader_setup(script, environment, wrap), "output.txt", "output.txt",
                                        std::chrono::seconds(120));
    }
    // The same run in the background: the reader's process id.
    pid_t start(const std::string& script, const std::vector<std::string>& environment)
    {
        return test_support::start_in_background(reader_setup(script, environment, {}), "output.txt", "output.txt");
    }
    test_support::ChildSetup reader_setup(const std::string& script, const std::vector<std::string>& environment,
                                          const std::vector<std::string>& wrap)
    {
        std::ofstream(dir_ / "script.txt") << script;
        fs::remove(dir_ / "output.txt");
        std::vector<std::string> argv = wrap;
        argv.insert(argv.end(), {"./vemi8.-1-", LONG_ARTICLE});
        test_support::ChildSetup reader;
        reader.program = argv[0];
        reader.arguments.assign(argv.begin() + 1, argv.end());
        reader.directory = dir_.string();
        reader.environment = {"VEMI_PRINTER",
                              "VEMI_PAPER",
                              "CUPS_SERVER",
                              "HOME=" + (dir_ / "home").string(),
                              "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                              "VEMI_HOST=headless",
                              "VEMI_SCRIPT=script.txt"};
        reader.environment.insert(reader.environment.end(), environment.begin(), environment.end());
        return reader;
    }
    std::string output() const { return file_text((dir_ / "output.txt").string()); }

    Block first_block(std::size_t per_page) const { return block_of(lines_, 0, BLOCK_LINES - 1, per_page); }
    Block second_block(std::size_t per_page) const
    {
        return block_of(lines_, BLOCK_LINES, lines_.size() - 1, per_page);
    }

    // The PDF holds the block: one page per 66 lines, each page's text.
    void expect_pdf_of(const std::string& pdf, const Block& block)
    {
        EXPECT_EQ(pdf_page_count(pdf), static_cast<int>(block.pages.size())) << pdf;
        EXPECT_EQ(pdf_title(pdf), std::string("vemi8: ") + LONG_ARTICLE) << pdf;
        const auto text = pdf_text_lines(pdf);
        ASSERT_EQ(text.size(), block.pages.size()) << pdf;
        for (std::size_t p = 0; p < text.size(); ++p)
            EXPECT_TRUE(text[p] == non_empty_lines(block.pages[p]))
                << pdf << " page " << p + 1 << ", " << first_difference(text[p], non_empty_lines(block.pages[p]));
    }

    fs::path dir_;
    std::vector<std::string> lines_;
};

TEST_F(DemoIssue, PdfInTheDocumentsFolderByDefault)
{
    const fs::path documents = dir_ / "Dokumente";
    ASSERT_EQ(run(script_printing_both_blocks(), {"XDG_DOCUMENTS_DIR=" + documents.string()}), 0) << output();
    const std::vector<std::string> pdfs = files_in(documents, ".pdf");
    ASSERT_EQ(pdfs.size(), 2u) << "one PDF per print; " << output();
    const Block first = first_block(66), second = second_block(66);
    EXPECT_EQ(first.pages.size(), (BLOCK_LINES + 65) / 66);
    expect_pdf_of(pdfs[0], first);
    expect_pdf_of(pdfs[1], second);
    // The form feed that ends the first print: the second starts on a page of its own.
    EXPECT_EQ(pdf_text_lines(pdfs[1]).front().front(), non_empty_lines(second.pages.front()).front());
    EXPECT_NE(output().find("vemi: printed 10 pages to " + pdfs[0]), std::string::npos) << output();
    EXPECT_NE(output().find("vemi: printed " + std::to_string(second.pages.size()) + " page"), std::string::npos);

    // The rendered page has ink on exactly the lines with text, 6 to the inch.
    const double left = 7 * 7.2;
    const std::vector<bool> inked = inked_lines(pdfs[0], 1, 0, 66, left, left + 80 * 7.2);
    for (std::size_t n = 0; n < 66; ++n) {
        std::string line = first.pages[0][n];
        const bool has_text = line.find_first_not_of(' ') != std::string::npos;
        EXPECT_EQ(inked[n], has_text) << "line " << n + 1 << ": " << line;
    }
}

TEST_F(DemoIssue, TextFilesOnA4FromTheSettingsFile)
{
    const fs::path folder = dir_ / "texte";
    fs::create_directories(dir_ / "config" / "vemi8");
    std::ofstream(dir_ / "config" / "vemi8" / "vemi8.conf")
        << "# the printer behind LPT1\nprinter = text:" << folder.string() << "\npaper = a4\n";
    ASSERT_EQ(run(script_printing_both_blocks(), {}), 0) << output();
    const std::vector<std::string> texts = files_in(folder, ".txt");
    ASSERT_EQ(texts.size(), 2u) << output();
    EXPECT_EQ(file_text(texts[0]), text_file_of(first_block(70)));
    EXPECT_EQ(file_text(texts[1]), text_file_of(second_block(70)));
    EXPECT_NE(output().find("vemi: printed 9 pages to " + texts[0]), std::string::npos) << output();
}

TEST_F(DemoIssue, RawBytesExactlyAsSent)
{
    ASSERT_EQ(run(script_printing_both_blocks(), {"VEMI_PRINTER=raw:lpt1.bin"}), 0) << output();
    EXPECT_EQ(file_text((dir_ / "lpt1.bin").string()), first_block(66).sent + second_block(66).sent);
}

TEST_F(DemoIssue, AQueueOfAPrintServerReceivesAndCompletesEachJob)
{
    PrivateCups cups((dir_ / "cups").string());
    ASSERT_EQ(cups.failure(), "");
    const std::string device = (dir_ / "cups-output.pdf").string();
    ASSERT_TRUE(cups.add_held_pdf_queue("Vemi_PDF", device)) << cups.failure();

    ASSERT_EQ(run(script_printing_both_blocks(), {"CUPS_SERVER=" + cups.socket(), "VEMI_PRINTER=cups:Vemi_PDF"}), 0)
        << output();
    ASSERT_TRUE(cups.wait_for_jobs("Vemi_PDF", 2)) << output() << cups.error_log();
    std::vector<HeldJob> jobs = cups.jobs("Vemi_PDF");
    std::sort(jobs.begin(), jobs.end(), [](const HeldJob& a, const HeldJob& b) { return a.id < b.id; });
    const Block blocks[] = {first_block(66), second_block(66)};
    for (std::size_t n = 0; n < 2; ++n) {
        ASSERT_EQ(jobs[n].state, IPP_JSTATE_HELD);
        ASSERT_TRUE(cups.release("Vemi_PDF", jobs[n].id));
        ASSERT_TRUE(cups.wait_for_state("Vemi_PDF", jobs[n].id, IPP_JSTATE_COMPLETED)) << cups.error_log();
        // The server's PDF printer may fit the page to its paper: the text
        // stays, the columns may narrow.
        EXPECT_EQ(pdf_page_count(device), static_cast<int>(blocks[n].pages.size()));
        EXPECT_EQ(pdf_title(device), std::string("vemi8: ") + LONG_ARTICLE);
        const auto text = pdf_text_lines(device, 0);
        std::vector<std::string> got, expected;
        for (const auto& page : text) got.insert(got.end(), page.begin(), page.end());
        for (const auto& page : blocks[n].pages) expected.insert(expected.end(), page.begin(), page.end());
        EXPECT_TRUE(squeezed(got) == squeezed(expected))
            << "job " << jobs[n].id << ", " << first_difference(squeezed(got), squeezed(expected));
    }
    const std::string said = output();
    EXPECT_NE(said.find("on the printer 'Vemi_PDF', job Vemi_PDF-" + std::to_string(jobs[0].id) + " (PDF)"),
              std::string::npos)
        << said;
}

// The reader's default settings (no `paper`) and a queue on A4 or letter:
// the fanfold look comes out whole on the queue's paper, every line with its
// first and last column, all text inside the printer's margins and 6 mm in,
// and the server neither scales nor crops the page. A `paper` setting wins:
// its own sheet and lines to a page, inside the same margins.
TEST_F(DemoIssue, OnTheQueuesPaperEveryLineComesOutWholeInsideItsMargins)
{
    PrivateCups cups((dir_ / "cups").string());
    ASSERT_EQ(cups.failure(), "");
    struct {
        const char* page_size;
        Sheet sheet;        // the PPD's paper and its unprintable margins
        const char* paper;  // the `paper` setting, which wins over the queue's paper
        std::size_t lines_per_page;
    } cases[] = {
        {"A4", {210 * POINTS_PER_MM, 297 * POINTS_PER_MM, 18, 36, 18, 36}, "", 66},
        {"Letter", {612, 792, 18, 36, 18, 36}, "", 66},
        {"A4", {210 * POINTS_PER_MM, 297 * POINTS_PER_MM, 18, 36, 18, 36}, "a4", 70},
    };
    int pages_sent = 0;
    for (const auto& c : cases) {
        const Block block = first_block(c.lines_per_page);
        pages_sent += static_cast<int>(block.pages.size());
        const std::string queue = std::string("Vemi_") + c.page_size + c.paper;
        const std::string device = (dir_ / (queue + ".pdf")).string();
        ASSERT_TRUE(cups.add_held_pdf_queue(queue, device, c.page_size)) << cups.failure();
        std::vector<std::string> environment = {"CUPS_SERVER=" + cups.socket(), "VEMI_PRINTER=cups:" + queue};
        if (c.paper[0] != '\0') environment.push_back(std::string("VEMI_PAPER=") + c.paper);
        ASSERT_EQ(run(script_printing_once(), environment), 0) << output();
        ASSERT_TRUE(cups.wait_for_jobs(queue, 1)) << output() << cups.error_log();
        const HeldJob job = cups.jobs(queue).front();
        ASSERT_TRUE(cups.release(queue, job.id));
        ASSERT_TRUE(cups.wait_for_state(queue, job.id, IPP_JSTATE_COMPLETED)) << cups.error_log();

        EXPECT_EQ(pdf_page_count(device), static_cast<int>(block.pages.size())) << queue;
        // Scaled down, the columns no longer fall on whole points: the
        // blanks between words are left to the tool, the words are not.
        const auto text = pdf_text_lines(device, 0);
        ASSERT_EQ(text.size(), block.pages.size()) << queue;
        for (std::size_t p = 0; p < text.size(); ++p)
            EXPECT_TRUE(squeezed(text[p]) == squeezed(block.pages[p]))
                << queue << " page " << p + 1 << ", " << first_difference(squeezed(text[p]), squeezed(block.pages[p]));

        const std::vector<PdfWord> words = pdf_words(device);
        ASSERT_FALSE(words.empty()) << queue;
        for (const PdfWord& w : words) {
            ASSERT_NEAR(w.page_width, c.sheet.width_pt, 1) << queue;
            ASSERT_NEAR(w.page_height, c.sheet.height_pt, 1) << queue;
            const double left = w.x_min, top = w.y_min, right = w.page_width - w.x_max,
                         bottom = w.page_height - w.y_max;
            EXPECT_GE(std::min({left, top, right, bottom}), MIN_MARGIN_PT)
                << queue << " page " << w.page << ": '" << w.text << "' at " << w.x_min << "," << w.y_min;
            EXPECT_TRUE(left >= c.sheet.left_pt && right >= c.sheet.right_pt && top >= c.sheet.top_pt
                        && bottom >= c.sheet.bottom_pt)
                << queue << " page " << w.page << ": '" << w.text << "' outside the printable area";
        }
    }
    // The server's PDF filter says what it did with each page: asked not to
    // scale, and given pages of its paper's size, it leaves them as they are.
    const std::string log = cups.error_log(true);
    for (const char* said : {"too large", "Scale to fit", "Scale to fill", "scaling pages"})
        EXPECT_EQ(log.find(said), std::string::npos) << "'" << said << "' in the server's log";
    int jobs_asking = 0;
    for (std::size_t at = log.find("] argv[5]=\""); at != std::string::npos; at = log.find("] argv[5]=\"", at + 1)) {
        const std::string options = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(options.find("print-scaling=none"), std::string::npos)
            << "a job that lets the server scale: " << options;
        ++jobs_asking;
    }
    EXPECT_EQ(jobs_asking, static_cast<int>(std::size(cases)));
    EXPECT_NE(log.find("Print scaling mode: Do not scale"), std::string::npos) << log;
    int pages_seen = 0;
    for (std::size_t at = log.find("After Cropping: "); at != std::string::npos;
         at = log.find("After Cropping: ", at + 1)) {
        double page_w = 0, page_h = 0, paper_w = 0, paper_h = 0;
        ASSERT_EQ(
            std::sscanf(log.c_str() + at, "After Cropping: %lf %lf %lf %lf", &page_w, &page_h, &paper_w, &paper_h), 4);
        EXPECT_NEAR(page_w, paper_w, 1) << "a page cropped to its paper";
        EXPECT_NEAR(page_h, paper_h, 1) << "a page cropped to its paper";
        ++pages_seen;
    }
    EXPECT_EQ(pages_seen, pages_sent);
}

}  // namespace

namespace {

// A print server that takes the connection and never answers.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) : path_(path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    }
    ~SilentServer() { hang_up(); }
    bool listening() const { return listening_; }
    void hang_up()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        unlink(path_.c_str());
    }

private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

bool eventually_said(const fs::path& output, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (file_text(output.string()).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

// A print the server cannot take (no such queue, no server, a server
// stopped) is kept as a PDF in the documents folder, and the notice says
// both; a folder that cannot be written is named. The reader goes on and
// ends as usual.
TEST_F(DemoIssue, APrintTheServerCannotTakeIsKeptAsAPdfAndTheReaderGoesOn)
{
    PrivateCups cups((dir_ / "cups").string());
    ASSERT_EQ(cups.failure(), "");
    PrivateCups stopped((dir_ / "stopped").string());
    ASSERT_EQ(stopped.failure(), "");
    ASSERT_TRUE(stopped.add_held_pdf_queue("Vemi_PDF", (dir_ / "never.pdf").string())) << stopped.failure();
    stopped.stop();
    cupsSetServer(cups.socket().c_str());
    const fs::path documents = dir_ / "Dokumente";
    const std::string kept = "vemi: the printer refused the print, kept as PDF: " + documents.string() + "/vemi8-";
    struct {
        std::vector<std::string> environment;
        std::string said;
        bool kept;
    } cases[] = {
        {{"CUPS_SERVER=" + cups.socket(), "VEMI_PRINTER=cups:Keller_Laser"},
         "(the print server has no printer 'Keller_Laser')",
         true},
        {{"CUPS_SERVER=" + (dir_ / "no-server.sock").string(), "VEMI_PRINTER=cups"},
         "(no print server answers at " + (dir_ / "no-server.sock").string(),
         true},
        {{"CUPS_SERVER=" + stopped.socket(), "VEMI_PRINTER=cups:Vemi_PDF"},
         "(no print server answers at " + stopped.socket(),
         true},
        {{"VEMI_PRINTER=pdf:/proc/vemi8"},
         "vemi: the print was lost: cannot write into the folder '/proc/vemi8'",
         false},
    };
    const Block block = first_block(66);
    for (const auto& c : cases) {
        const std::string setting = c.environment.back();
        fs::remove_all(documents);
        std::vector<std::string> environment = c.environment;
        environment.push_back("XDG_DOCUMENTS_DIR=" + documents.string());
        ASSERT_EQ(run(script_printing_once(), environment), 0) << setting << "\n" << output();
        EXPECT_TRUE(eventually_said(dir_ / "output.txt", c.said)) << setting << "\n" << output();
        const std::vector<std::string> pdfs = files_in(documents, ".pdf");
        if (!c.kept) {
            EXPECT_EQ(pdfs, std::vector<std::string>{}) << setting;
            continue;
        }
        ASSERT_EQ(pdfs.size(), 1u) << setting << "\n" << output();
        EXPECT_NE(output().find(kept), std::string::npos) << setting << "\n" << output();
        EXPECT_NE(output().find(pdfs[0] + " " + c.said), std::string::npos) << setting << "\n" << output();
        expect_pdf_of(pdfs[0], block);
    }
}

// The print program beside the reader is broken: the print is lost and said
// so, naming it, and the reader goes on and ends as usual.
TEST_F(DemoIssue, ABrokenPrintProgramIsNamedAndTheReaderGoesOn)
{
    const fs::path program = dir_ / "vemi-print";
    const fs::path folder = dir_ / "pdf";
    const std::string named = "vemi: the print was lost: the print program " + program.string();
    struct {
        const char* script;
        const char* printer;
        std::string said;
    } cases[] = {
        {"#!/bin/sh\nkill -SEGV $$\n", "pdf", named + " crashed (Segmentation fault)"},
        {"#!/bin/sh\nexit 3\n", "pdf", named + " ended without an answer (status 3)"},
        {"#!/bin/sh\necho nonsense\n", "pdf", "cannot write the PDF file"},
        {"#!/no/such/shell\n", "cups:Vemi", named + " could not be started"},
        {"#!/bin/sh\nkill -KILL $$\n", "cups:Vemi", named + " crashed (Killed)"},
    };
    for (const auto& c : cases) {
        std::ofstream(program) << c.script;
        fs::permissions(program, fs::perms::owner_all);
        const std::string environment =
            std::string("VEMI_PRINTER=") + c.printer + (c.printer == std::string("pdf") ? ":" + folder.string() : "");
        ASSERT_EQ(run(script_printing_once(), {environment}), 0) << c.script << "\n" << output();
        EXPECT_TRUE(eventually_said(dir_ / "output.txt", c.said)) << c.script << "\n" << output();
        EXPECT_EQ(files_in(folder, ".pdf"), std::vector<std::string>{}) << "a PDF that was never made stayed";
    }
}

TEST_F(DemoIssue, AFullDiskIsNamedAndNothingHalfWrittenStays)
{
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    // A small disk of its own, in a mount namespace of the run only.
    const std::string unshare_flags = getuid() == 0 ? "-m" : "-rm";
    test_support::ChildSetup probe;
    probe.program = "unshare";
    probe.arguments = {unshare_flags, "mount", "-t", "tmpfs", "-o", "size=16k", "vemi8-full", disk.string()};
    if (test_support::run_piped(probe, "").status != 0)
        GTEST_SKIP() << "no small disk can be mounted here (unshare " << unshare_flags << ")";
    // Inside the namespace: the disk mounted, the reader run, what is left
    // on the disk listed before and after.
    const std::string on_the_disk =
        "d=$1; left=$2; shift 2; mount -t tmpfs -o size=16k vemi8-full \"$d\" && "
        "ls \"$d\" > \"$left.before\" && \"$@\"; status=$?; ls \"$d\" > \"$left\"; "
        "exit $status";
    for (const char* kind : {"pdf", "text"}) {
        const std::vector<std::string> wrap = {"unshare",   unshare_flags, "sh",          "-c",
                                               on_the_disk, "sh",          disk.string(), (dir_ / "left.txt").string()};
        ASSERT_EQ(run(script_printing_once(), {std::string("VEMI_PRINTER=") + kind + ":" + disk.string()}, wrap), 0)
            << kind << "\n"
            << output();
        const std::string said = output();
        EXPECT_NE(said.find(std::string("vemi: the print was lost: cannot write the ")
                            + (kind == std::string("pdf") ? "PDF" : "text") + " file '" + disk.string() + "/vemi8-"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
        EXPECT_EQ(file_text((dir_ / "left.txt").string()), "") << "a half-written print file stayed";
    }
}

// The print files in `dir`: those under a job's name (vemi8-...) and the
// temporary ones of jobs not yet whole.
struct PrintFiles {
    std::vector<std::string> named, temporary;
};
PrintFiles print_files_in(const fs::path& dir)
{
    PrintFiles files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        (name.rfind("vemi8-", 0) == 0 ? files.named : files.temporary).push_back(entry.path().string());
    }
    return files;
}

// Blocks until a file is made in the folder that `watch` watches (at most `seconds`).
bool file_made(int watch, int seconds)
{
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) != 1) return false;
    alignas(inotify_event) char events[4096];
    return read(watch, events, sizeof events) > 0;
}

// A signal the moment the print's file is made (its first byte): the reader
// ends of SIGTERM, SIGHUP and SIGINT only once the job is a whole PDF under
// its real name (or, for a job cut before any ink, no file); a kill leaves
// no named file, only a temporary one, which the next print removes.
TEST_F(DemoIssue, ASignalAtThePrintsFirstByteLeavesAWholePdfOrNone)
{
    const fs::path documents = dir_ / "Dokumente";
    const std::vector<std::string> env = {"XDG_DOCUMENTS_DIR=" + documents.string()};
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(documents);
        fs::create_directories(documents);
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, documents.c_str(), IN_CREATE), 0);
        const pid_t reader = start(script_printing_once(), env);
        ASSERT_GT(reader, 0);
        const bool made = file_made(watch, 60);
        kill(reader, sig);
        close(watch);
        int status = 0;
        ASSERT_TRUE(test_support::wait_for([&] { return test_support::reap_if_ended(reader, &status); }, 30))
            << "the reader did not end";
        ASSERT_TRUE(made) << "the print made no file; " << output();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status << "; " << output();
        const PrintFiles files = print_files_in(documents);
        if (sig == SIGKILL) {
            EXPECT_TRUE(files.named.empty()) << files.named.front();
            EXPECT_EQ(files.temporary.size(), 1u);
        } else {
            EXPECT_TRUE(files.temporary.empty()) << files.temporary.front();
            EXPECT_LE(files.named.size(), 1u);
            for (const std::string& pdf : files.named) EXPECT_GT(pdf_page_count(pdf), 0) << pdf << "; " << output();
        }
    }
    ASSERT_EQ(run(script_printing_once(), env), 0) << output();
    const PrintFiles files = print_files_in(documents);
    EXPECT_TRUE(files.temporary.empty()) << "what the killed reader left stays: " << files.temporary.front();
    ASSERT_EQ(files.named.size(), 1u) << output();
    expect_pdf_of(files.named.front(), first_block(66));
}

TEST_F(DemoIssue, APrintServerThatNeverAnswersHoldsUpNeitherTheReaderNorItsEnd)
{
    const fs::path socket = dir_ / "silent.sock";
    SilentServer server(socket.string());
    ASSERT_TRUE(server.listening());
    const fs::path documents = dir_ / "Dokumente";
    ASSERT_EQ(run(script_printing_once(), {"CUPS_SERVER=" + socket.string(), "VEMI_PRINTER=cups:Vemi",
                                           "XDG_DOCUMENTS_DIR=" + documents.string()}),
              0)
        << output();
    // The reader paged on and ended while the server still held the job.
    EXPECT_EQ(output().find("vemi: print"), std::string::npos) << output();
    EXPECT_EQ(output().find("vemi: the print was lost"), std::string::npos) << output();
    EXPECT_EQ(output().find("vemi: the printer refused"), std::string::npos) << output();
    server.hang_up();
    // The sending goes on behind the ended reader and says the outcome: the
    // print is kept as a PDF.
    EXPECT_TRUE(eventually_said(dir_ / "output.txt", " (the print server at " + socket.string() + " did not answer"))
        << output();
    const std::vector<std::string> pdfs = files_in(documents, ".pdf");
    ASSERT_EQ(pdfs.size(), 1u) << output();
    EXPECT_NE(output().find("vemi: the printer refused the print, kept as PDF: " + pdfs[0] + " (the print server at "),
              std::string::npos)
        << output();
    expect_pdf_of(pdfs[0], first_block(66));
}

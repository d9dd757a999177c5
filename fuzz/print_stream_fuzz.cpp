// The printer behind LPT1 on arbitrary jobs: the page layout of the bytes
// the port took, the text printer's file, and the PDF with a title made from
// an arbitrary command line.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "print/job_title.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print/text_pages.h"

namespace {

// More bytes take the same paths, only slower (a PDF page each 66 lines).
constexpr std::size_t JOB_LIMIT = 16 * 1024;
const char* const PAPERS[] = {"fanfold", "a4", "letter"};

}  // namespace

// Fontconfig keeps the fonts that pango matched for the process's life: not
// ours to free, and no leak of the print chain.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const Paper* paper = find_paper(PAPERS[data[0] % 3]);
    FUZZ_REQUIRE(paper != nullptr);
    const std::size_t title_bytes = data[1] < size - 2 ? data[1] : size - 2;
    const std::string command_line(reinterpret_cast<const char*>(data + 2), title_bytes);
    const std::size_t job_at = 2 + title_bytes;
    const std::string job(reinterpret_cast<const char*>(data + job_at), std::min(size - job_at, JOB_LIMIT));

    // Whatever the arguments, the title is valid UTF-8 already.
    const std::string title = job_title_of(command_line);
    FUZZ_REQUIRE(utf8_title(title) == title);
    const std::string raw_title = utf8_title(command_line);
    FUZZ_REQUIRE(utf8_title(raw_title) == raw_title);

    const std::vector<PrintedPage> pages = lay_out_pages(job, paper->lines_per_page);
    for (const PrintedPage& page : pages)
        FUZZ_REQUIRE(page.lines.size() == static_cast<std::size_t>(paper->lines_per_page));
    const std::string text = text_of_pages(pages);
    FUZZ_REQUIRE(pages.empty() == text.empty());  // the last page always holds ink

    static const int pdf = memfd_create("vemi_fuzz_pdf", MFD_CLOEXEC);
    FUZZ_REQUIRE(pdf >= 0);
    FUZZ_REQUIRE(ftruncate(pdf, 0) == 0 && lseek(pdf, 0, SEEK_SET) == 0);
    // Only the disk may refuse a PDF; a memfd never does.
    FUZZ_REQUIRE(write_pdf_pages(pdf, pages, *paper, raw_title).empty());
    return 0;
}

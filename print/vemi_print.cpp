// vemi-print: one print job made into a PDF, or sent to the print server
// (the command line and the answer: print_program.h). A program of its own,
// so that the programs that print load none of cairo, pango and CUPS; the
// spooler runs it per job and says where the print went.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "print/cups_queue.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print/print_program.h"
#include "print/text_pages.h"

namespace {

// The caller must have this descriptor open for writing before the program starts; nothing here
// opens it.
constexpr int DOCUMENT_FD = 3;

std::string read_job()
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of input and a read error both end the job, so the bytes read before an error are
        // still laid out.
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Gives the exit code: 0 once the whole line is flushed, even if it reports a failed print, and 1
// when the line could not be written.
int answer(const std::vector<std::string>& fields)
{
    const std::string line = print_answer_line(fields);
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// Lets the descriptor-based PDF writer fill an anonymous memory file, then copies that into a
// string. Callers must test *failure, not the string, to learn whether it worked.
std::string pdf_in_memory(const std::vector<PrintedPage>& pages, const Paper& paper, const std::string& title,
                          std::string* failure)
{
    int fd = memfd_create("vemi-print-pdf", MFD_CLOEXEC);
    if (fd < 0) {
        *failure = std::strerror(errno);
        return "";
    }
    *failure = write_pdf_pages(fd, pages, paper, title);
    std::string pdf;
    if (failure->empty()) {
        // The seek leaves the position at the end; pread names its own offset 0, so no rewind is
        // needed.
        off_t size = lseek(fd, 0, SEEK_END);
        pdf.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (pread(fd, pdf.data(), pdf.size(), 0) != static_cast<ssize_t>(pdf.size())) *failure = std::strerror(errno);
    }
    close(fd);
    return pdf;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: vemi-print pdf PAPER TITLE      (the job on standard input, the PDF onto descriptor 3)\n"
                 "       vemi-print cups QUEUE PAPER TITLE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool pdf = kind == "pdf" && argc == 4;
    const bool cups = kind == "cups" && argc == 5;
    if (!pdf && !cups) return usage();
    // The queue name shifts the paper from argv[2] to argv[3] for cups.
    const Paper* paper = find_paper(argv[cups ? 3 : 2]);
    if (paper == nullptr) {
        std::fprintf(stderr, "vemi-print: unknown paper '%s'\n", argv[cups ? 3 : 2]);
        return 2;
    }
    const std::string title = argv[cups ? 4 : 3];
    // Standard input is read only after the arguments hold, so a wrong call returns 2 without
    // waiting for a job.
    const std::vector<PrintedPage> pages = lay_out_pages(read_job(), paper->lines_per_page);

    if (pdf) {
        const std::string failure = write_pdf_pages(DOCUMENT_FD, pages, *paper, title);
        return failure.empty() ? answer({"written"}) : answer({"failed", failure});
    }
    CupsDocument document;
    document.title = title;
    document.text = text_of_pages(pages);
    std::string failure;
    document.pdf = pdf_in_memory(pages, *paper, title, &failure);
    // Nothing has been sent yet here, which "no-pdf" tells apart from a "failed" sending.
    if (!failure.empty()) return answer({"no-pdf", failure});
    const CupsResult result = send_to_cups(argv[2], document);
    return result.sent ? answer({"sent", result.queue, result.message}) : answer({"failed", result.message});
}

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
#include "print/job_title.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print/print_program.h"
#include "print/text_pages.h"

namespace {

constexpr int DOCUMENT_FD = 3;

std::string read_job()
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

int answer(const std::vector<std::string>& fields)
{
    const std::string line = print_answer_line(fields);
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

std::string pdf_in_memory(const std::vector<PrintedPage>& pages, const PageLayout& layout, const std::string& title,
                          std::string* failure)
{
    int fd = memfd_create("vemi-print-pdf", MFD_CLOEXEC);
    if (fd < 0) {
        *failure = std::strerror(errno);
        return "";
    }
    *failure = write_pdf_pages(fd, pages, layout, title);
    std::string pdf;
    if (failure->empty()) {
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
                 "       vemi-print cups QUEUE PAPER TITLE  (PAPER \"\": the queue's)\n");
    return 2;
}

// Where a job for the print server lands: on the `paper` setting's own sheet
// when one is given (A4 and letter inside the queue's printable area where
// it is larger than their margins), else the fanfold look on the queue's
// paper (or, when the queue names none that can hold a print, on the
// locale's).
PageLayout server_layout(const Sheet* queue_sheet, const Paper* chosen)
{
    if (chosen != nullptr && (chosen->tractor_strips || queue_sheet == nullptr)) return layout_on_own_sheet(*chosen);
    if (chosen != nullptr) {
        const Sheet own{chosen->width_pt,       chosen->height_pt,     queue_sheet->left_pt,
                        queue_sheet->bottom_pt, queue_sheet->right_pt, queue_sheet->top_pt};
        const PageLayout inside = layout_on_sheet(*chosen, own);
        return inside.scale > 0 ? inside : layout_on_own_sheet(*chosen);
    }
    const Paper& look = *find_paper("fanfold");
    if (queue_sheet != nullptr) {
        const PageLayout on_queue = layout_on_sheet(look, *queue_sheet);
        if (on_queue.scale > 0) return on_queue;
    }
    const Paper& local = locale_paper();
    return layout_on_sheet(look, {local.width_pt, local.height_pt, 0, 0, 0, 0});
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool pdf = kind == "pdf" && argc == 4;
    const bool cups = kind == "cups" && argc == 5;
    if (!pdf && !cups) return usage();
    const std::string paper_name = argv[cups ? 3 : 2];
    const Paper* paper = find_paper(paper_name);
    if (paper == nullptr && !(cups && paper_name.empty())) {
        std::fprintf(stderr, "vemi-print: unknown paper '%s'\n", paper_name.c_str());
        return 2;
    }
    // Valid UTF-8 whatever the caller passed: cairo and the print server take nothing else.
    const std::string title = utf8_title(argv[cups ? 4 : 3]);
    const std::string job = read_job();

    if (pdf) {
        const std::vector<PrintedPage> pages = lay_out_pages(job, paper->lines_per_page);
        const std::string failure = write_pdf_pages(DOCUMENT_FD, pages, *paper, title);
        return failure.empty() ? answer({"written"}) : answer({"failed", failure});
    }
    // The look's lines to a page are the same on every sheet.
    const std::vector<PrintedPage> pages =
        lay_out_pages(job, (paper != nullptr ? paper : find_paper("fanfold"))->lines_per_page);
    CupsDocument document;
    document.title = title;
    document.text = text_of_pages(pages);
    document.make_pdf = [&](const Sheet* queue_sheet, std::string* made) {
        std::string failure;
        *made = pdf_in_memory(pages, server_layout(queue_sheet, paper), title, &failure);
        return failure;
    };
    const CupsResult result = send_to_cups(argv[2], document);
    if (result.sent) return answer({"sent", result.queue, result.message});
    return answer({result.no_pdf ? "no-pdf" : "failed", result.message});
}

// The printer at LPT1 in the page. A job is the bytes up to a form feed, a
// pause of JOB_PAUSE_MS, or the end of the program that prints, as on the
// desktop (the pause is looked at by the page's frames, web_host.cpp); the
// pages are laid out as there, on the chosen paper. Each job opens the
// browser's own print dialog on its pages, drawn as the desktop's PDF draws
// them (the sheet, its tractor strips, the same lines as real text), and is
// offered as a text download too: the desktop's PDF needs cairo and pango,
// which the browser build does not have, and the browser's dialog saves PDFs
// itself. Downloads are named by the date and time, as the desktop's files.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/web/web.h"
#include "pc/internal.h"
#include "print/destination.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/spooler.h"
#include "print/text_pages.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_job;
Clock::time_point g_last_byte{};
std::string g_last_stem;  // the name of the last job, so that none repeats
int g_same_second = 0;

// clang-format off
EM_JS(void, vemi_print_pages, (const char* text, const char* stem, double width_pt, double height_pt,
                               double scale, double x_pt, double y_pt, double left_pt, double top_pt,
                               int strips), {
    if (Module.vemiPrint)
        Module.vemiPrint({text: UTF8ToString(text), name: UTF8ToString(stem), width: width_pt, height: height_pt,
                          scale: scale, x: x_pt, y: y_pt, left: left_pt, top: top_pt, strips: strips !== 0});
});
// clang-format on

void record_notice(const std::string& text)
{
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    write_printer_notice(*pc, text.c_str());
}

long long wall_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// vemi8-2027-01-02_10-30-15, or ...-2 for the next job in the same second.
std::string next_stem()
{
    const long long now = wall_seconds();
    std::string stem = job_file_name(now, 1, "");
    if (stem == g_last_stem || g_last_stem.rfind(stem + "-", 0) == 0)
        stem = job_file_name(now, ++g_same_second, "");
    else
        g_same_second = 1;
    g_last_stem = stem;
    return stem;
}

void end_job()
{
    if (g_job.empty()) return;
    const Paper& paper = chosen_paper();
    const std::vector<PrintedPage> pages = lay_out_pages(g_job, paper.lines_per_page);
    g_job.clear();
    if (pages.empty()) {
        printer_notice("vemi: the print held no text; nothing was printed");
        return;
    }
    const std::string text = text_of_pages(pages);
    const std::string stem = next_stem();
    const std::string name = stem + ".txt";
    web_offer_download(name.c_str(), "text/plain;charset=utf-8", text.data(), text.size());
    const PageLayout layout = layout_on_own_sheet(paper);
    vemi_print_pages(text.c_str(), stem.c_str(), layout.sheet_width_pt, layout.sheet_height_pt, layout.scale,
                     layout.x_pt, layout.y_pt, paper.left_pt, paper.top_pt, paper.tractor_strips ? 1 : 0);
    printer_notice("vemi: printed " + std::to_string(pages.size()) + (pages.size() == 1 ? " page" : " pages")
                   + " for the browser's printer, and as " + name);
}

}  // namespace

bool spool_byte(uint8_t byte)
{
    const Clock::time_point now = Clock::now();
    if (!g_job.empty() && now - g_last_byte > std::chrono::milliseconds(JOB_PAUSE_MS)) end_job();
    g_last_byte = now;
    g_job.push_back(static_cast<char>(byte));
    if (byte == 0x0C) end_job();
    return true;
}

bool spool_fault_now()
{
    return false;
}

void web_print_pause_check()
{
    if (!g_job.empty() && Clock::now() - g_last_byte > std::chrono::milliseconds(JOB_PAUSE_MS)) end_job();
}

void spool_finish()
{
    end_job();
}

void printer_notice(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    record_notice(text);
}

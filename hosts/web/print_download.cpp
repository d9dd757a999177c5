// The printer at LPT1 in the page: each job becomes a text file that the page
// offers as a download (the desktop's PDF and print server need libraries
// the browser build does not have). A job is the bytes up to a form feed, a
// pause of JOB_PAUSE_MS, or the end of the program that prints, as on the
// desktop (the pause is looked at by the page's frames, web_host.cpp); the
// pages are laid out as there, on the chosen paper.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/web/web.h"
#include "pc/internal.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/spooler.h"
#include "print/text_pages.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_job;
Clock::time_point g_last_byte{};
int g_jobs = 0;

void record_notice(const std::string& text)
{
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    write_printer_notice(*pc, text.c_str());
}

void end_job()
{
    if (g_job.empty()) return;
    const std::vector<PrintedPage> pages = lay_out_pages(g_job, chosen_paper().lines_per_page);
    g_job.clear();
    if (pages.empty()) {
        printer_notice("vemi: the print held no text; nothing was printed");
        return;
    }
    const std::string text = text_of_pages(pages);
    const std::string name = "vemi-druck-" + std::to_string(++g_jobs) + ".txt";
    web_offer_download(name.c_str(), "text/plain;charset=utf-8", text.data(), text.size());
    printer_notice("vemi: printed " + std::to_string(pages.size()) + (pages.size() == 1 ? " page" : " pages") + " as "
                   + name);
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

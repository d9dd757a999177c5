/*
 * Flattens laid-out pages into one plain string.
 */
#include "print/text_pages.h"

std::string text_of_pages(const std::vector<PrintedPage>& pages)
{
    std::string out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out += "\f";
        // Counts down to 0 on a page without ink, leaving no lines.
        std::size_t used = pages[p].lines.size();
        while (used > 0 && !line_has_ink(pages[p].lines[used - 1])) --used;
        for (std::size_t n = 0; n < used; ++n) out += line_text_utf8(pages[p].lines[n]) + "\n";
    }
    return out;
}

/*
 * Replays a byte stream as the moves of a print head over a grid of cells and returns the pages it
 * inked. The Head holds the position, and moving it creates nothing: only strike, through cell_at,
 * adds pages, filling in blank ones that were skipped. The remaining functions read a finished
 * line, for its ink or its text.
 */
#include "print/page.h"

#include "pc/cp437.h"

namespace {

struct Head {
    std::vector<PrintedPage>* pages;
    int lines_per_page;
    int page = 0;
    int line = 0;
    int column = 0;
};

PrintCell& cell_at(Head& h)
{
    while (static_cast<int>(h.pages->size()) <= h.page) {
        PrintedPage fresh;
        fresh.lines.resize(static_cast<std::size_t>(h.lines_per_page));
        h.pages->push_back(fresh);
    }
    return (*h.pages)[static_cast<std::size_t>(h.page)].lines[static_cast<std::size_t>(h.line)].cells[h.column];
}

void line_feed(Head& h)
{
    h.column = 0;
    if (++h.line >= h.lines_per_page) {
        h.line = 0;
        ++h.page;
    }
}

void strike(Head& h, uint8_t byte)
{
    // The column may rest at 80 after a full line. Wrapping waits for the next character, so 80
    // characters and an LF move down one line, not two.
    if (h.column >= PRINT_COLUMNS) line_feed(h);
    // Blanks (FFh is one too in code page 437) move the head without erasing text or creating a
    // page.
    if (byte != ' ' && byte != 0xFF) {
        PrintCell& c = cell_at(h);
        // Order matters: an underscore struck twice turns bold, and a letter struck on an
        // underscore goes to `over`.
        if (c.text == 0) {
            c.text = byte;
        } else if (byte == c.text) {
            c.bold = true;
        } else if (byte == '_') {
            c.underline = true;
        } else {
            c.over = byte;
        }
    }
    ++h.column;
}

}  // namespace

std::vector<PrintedPage> lay_out_pages(const std::string& bytes, int lines_per_page)
{
    std::vector<PrintedPage> pages;
    // cell_at indexes into the page's lines, so a page needs at least one.
    if (lines_per_page < 1) lines_per_page = 1;
    if (lines_per_page > PRINT_MAX_LINES_PER_PAGE) lines_per_page = PRINT_MAX_LINES_PER_PAGE;
    Head h{&pages, lines_per_page};
    for (char signed_byte : bytes) {
        const auto byte = static_cast<uint8_t>(signed_byte);
        switch (byte) {
            case '\n':
                line_feed(h);
                break;
            case '\r':
                h.column = 0;
                break;
            case '\f':
                h.line = 0;
                h.column = 0;
                ++h.page;
                break;
            case '\b':
                if (h.column > 0) --h.column;
                break;
            case '\t':
                // From column 5 to 8, and from 8 on to 16. From 80 the sum gives 88, which is cut
                // back to 80.
                h.column = (h.column / PRINT_TAB_WIDTH + 1) * PRINT_TAB_WIDTH;
                if (h.column > PRINT_COLUMNS) h.column = PRINT_COLUMNS;
                break;
            default:
                if (byte >= 0x20 && byte != 0x7F) strike(h, byte);
                break;
        }
    }
    // Pages appear only when something is printed on them, so the last one
    // holds ink; a form feed at the end adds no empty page.
    return pages;
}

bool line_has_ink(const PrintLine& line)
{
    for (const PrintCell& c : line.cells)
        if (c.text != 0) return true;
    return false;
}

std::string line_text_utf8(const PrintLine& line)
{
    int end = PRINT_COLUMNS;
    while (end > 0 && line.cells[end - 1].text == 0) --end;
    std::string out;
    for (int i = 0; i < end; ++i) {
        const char byte = line.cells[i].text != 0 ? static_cast<char>(line.cells[i].text) : ' ';
        char utf8[4];
        out.append(utf8, cp437_to_utf8(&byte, 1, utf8, sizeof utf8));
    }
    return out;
}

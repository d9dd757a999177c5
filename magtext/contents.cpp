// The contents section: entries of a title line and a name line, up to the first FEh.
#include "magtext/contents.h"

#include <cstring>

namespace {

constexpr int CR = 0x0D;
constexpr uint16_t TITLE_ROOM = sizeof(ContentsList::titles[0]) - 1;
constexpr uint16_t NAME_ROOM = sizeof(ContentsList::names[0]) - 1;

}  // namespace

void read_contents(std::FILE* file, ContentsList& contents)
{
    std::memset(&contents, 0, sizeof contents);
    int n = 0;
    uint16_t c = 0;
    bool in_title = true;

    // Bytes beyond a slot's room and entries beyond the table are read but not kept.
    for (;;) {
        const int b = std::fgetc(file);
        if (b == EOF || b == SECTION_SEPARATOR) {
            break;
        }
        if (b == CR) {
            std::fgetc(file);  // the second byte of the line end, whatever it is
            if (n < CONTENTS_MAX_ENTRIES) {
                char* slot = in_title ? contents.titles[n] : contents.names[n];
                slot[c] = 0;
            }
            if (!in_title && n < CONTENTS_MAX_ENTRIES) {
                ++n;
            }
            in_title = !in_title;
            c = 0;
            continue;
        }
        if (n < CONTENTS_MAX_ENTRIES && c < (in_title ? TITLE_ROOM : NAME_ROOM)) {
            char* slot = in_title ? contents.titles[n] : contents.names[n];
            slot[c] = static_cast<char>(b);
            ++c;
        }
    }
    // A title without its complete name line is not an entry.
    if (n < CONTENTS_MAX_ENTRIES) {
        std::memset(contents.titles[n], 0, sizeof contents.titles[n]);
        std::memset(contents.names[n], 0, sizeof contents.names[n]);
    }
    contents.last_entry = static_cast<uint16_t>(n - 1);
}

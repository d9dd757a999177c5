#include "hosts/shared/text_input.h"

#include "pc/cp437_table.h"

namespace {

// The first code point, or -1 for a malformed or overlong sequence.
long first_code_point(const unsigned char* s)
{
    unsigned char b = s[0];
    if (b < 0x80) return b;
    int extra;
    long cp;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return -1;  // also stops at the terminating 0
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    constexpr long smallest[4] = {0, 0x80, 0x800, 0x10000};
    return cp < smallest[extra] ? -1 : cp;
}

}  // namespace

uint8_t utf8_to_cp437(const char* utf8)
{
    if (utf8 == nullptr) return 0;
    long cp = first_code_point(reinterpret_cast<const unsigned char*>(utf8));
    // Control characters come from the keys themselves (Enter, Tab, ...), not as text.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    // The signs a German keyboard types that code page 437 keeps below the space.
    if (cp == 0x00A7) return 0x15;
    if (cp == 0x00B6) return 0x14;
    if (cp == 0x2302) return 0x7F;  // the house sign
    if (cp < 0xA0) return 0;
    for (int b = 0x80; b < 256; ++b)
        if (CP437_CODE_POINTS[b] == cp) return static_cast<uint8_t>(b);
    return 0;
}

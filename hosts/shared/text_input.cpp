#include "hosts/shared/text_input.h"

#include <string_view>

#include "pc/cp437_table.h"
#include "text/utf8.h"

uint8_t utf8_to_cp437(const char* utf8)
{
    if (utf8 == nullptr) return 0;
    char32_t cp = 0;
    if (decode_utf8(std::string_view(utf8), 0, cp) == 0) return 0;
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

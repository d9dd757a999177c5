#include "text/utf8.h"

#include <cstdint>

std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code_point)
{
    if (at >= text.size()) return 0;
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t extra;
    char32_t value;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at <= extra) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The shortest form only: an overlong one could hide a character (a
    // slash, a line end) from a check that looks for its usual bytes.
    constexpr char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return extra + 1;
}

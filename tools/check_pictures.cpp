/*
 * Checks the picture container and the font of an issue as raw bytes and adds what it finds to the
 * caller's Findings. The container is walked slot by slot at the offsets in PICTURE_SLOTS: length
 * first, then the decoded pixels, then size and palette marker. A slot that is too short or cannot
 * be decoded is reported and left, and the walk goes on with the next. The font is judged by its
 * length and by whether its capital letters hold pixels.
 */
#include <cstdio>

#include "magtext/issue_format.h"
#include "settings/port_language.h"
#include "tools/check_issue.h"
#include "tools/container.h"
#include "tools/pcx.h"

namespace tools {
namespace {

std::string slot_name(const PictureSlot& slot)
{
    return port_text_with("the %s picture (%s to %s)",
                          {slot.role, std::to_string(slot.start), std::to_string(slot.end)});
}

}  // namespace

void check_container(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings)
{
    // No return here: a short file still has its complete pictures checked, and each slot past the
    // end gets an error of its own.
    if (data.size() < PICTURE_FILE_BYTES)
        findings.error(shown, "",
                       port_text_with("container of %s bytes; the last picture ends at %s",
                                      {std::to_string(data.size()), std::to_string(PICTURE_FILE_BYTES)}));
    for (const PictureSlot& slot : PICTURE_SLOTS) {
        if (data.size() < slot.end) {
            findings.error(shown, at_byte(slot.start),
                           port_text_with("%s lies beyond the end of the file", {slot_name(slot)}));
            continue;
        }
        // The palette fills the last bytes of the slot, so the pixel data has to end before it.
        const uint32_t palette_at = slot.end - PALETTE_BYTES;
        const PcxDecoded d = decode_pcx(data, slot.start, palette_at);
        if (!d.ok) {
            std::string why = d.problem;
            if (d.width > 0 && d.data_end >= palette_at)
                why += port_text_with(": the pixel data runs into the palette, the 768 bytes before %s",
                                      {std::to_string(slot.end)});
            findings.error(shown, at_byte(slot.start), slot_name(slot) + ": " + why);
            continue;
        }
        const bool width_ok = d.width == slot.width;
        // Height 0 in the slot table accepts a picture of any height; the width has to match
        // exactly.
        const bool height_ok = slot.height == 0 || d.height == slot.height;
        if (!width_ok || !height_ok)
            findings.error(shown, at_byte(slot.start),
                           port_text_with("%s is %sx%s pixels; the programs need %s",
                                          {slot_name(slot), std::to_string(d.width), std::to_string(d.height),
                                           needed_size_text(slot.width, slot.height)}));
        // A PCX run takes two bytes, count and value, so the last run starts two bytes before the
        // end of the data.
        if (d.run_overflows)
            findings.error(shown, at_byte(d.data_end - 2),
                           port_text_with("%s: its last run passes the last pixel and is drawn below the picture",
                                          {slot_name(slot)}));
        if (data[palette_at - 1] != 0x0C)
            findings.warning(shown, at_byte(palette_at - 1),
                             port_text_with("%s: no 0Ch marker before its palette (the programs do not need it)",
                                            {slot_name(slot)}));
    }
    // The list and the reader's text area are drawn on colour 0.
    for (const int i : {1, 3}) {
        const PictureSlot& slot = PICTURE_SLOTS[i];
        // Already reported above; without this the palette would be read past the end of the data.
        if (data.size() < slot.end) continue;
        const auto pal = palette_before(data, slot.end);
        if (pal[0] >= 4 || pal[1] >= 4 || pal[2] >= 4)
            findings.warning(
                shown, at_byte(slot.end - PALETTE_BYTES),
                port_text_with("%s: palette entry 0, the background of the text, is not black", {slot_name(slot)}));
    }
}

void check_font(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings)
{
    if (data.size() < FONT_FILE_BYTES) {
        findings.error(shown, "",
                       port_text_with("font of %s bytes, at least %s (256 characters of 16 rows)",
                                      {std::to_string(data.size()), std::to_string(FONT_FILE_BYTES)}));
        return;
    }
    bool letters = false;
    // One pixel in one letter is enough. The loop reads bytes 1040 (65 * 16) to 1455 (90 * 16 +
    // 15), which the length check above keeps in range.
    for (int c = 'A'; c <= 'Z'; ++c)
        for (int r = 0; r < 16; ++r) letters = letters || data[c * 16 + r] != 0;
    if (!letters) findings.warning(shown, "", port_text("the letters A to Z are blank"));
}

}  // namespace tools

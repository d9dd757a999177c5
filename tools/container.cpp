/*
 * Packs a set of pictures into one fixed-size byte image, each in the slot that PICTURE_SLOTS
 * gives it. build_container reads the PNG sources and, only if every one loads, hands them to
 * compose_container, which checks sizes, encodes to PCX and copies the bytes into place. Both go
 * on after a bad picture so that one run reports the problems of the others too, and both return
 * false if there was one.
 */
#include "tools/container.h"

#include <algorithm>

#include "magtext/issue_format.h"
#include "tools/pcx.h"
#include "tools/png_io.h"

namespace tools {

bool compose_container(const std::vector<IndexedImage>& pictures, const std::vector<std::string>& shown_names,
                       std::vector<uint8_t>& out, Findings& findings)
{
    out.assign(PICTURE_FILE_BYTES, 0);
    bool ok = true;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        const PictureSlot& slot = PICTURE_SLOTS[i];
        // Both vectors are indexed without a check, so the caller must pass PICTURE_COUNT entries
        // in slot order.
        const IndexedImage& pic = pictures[i];
        const std::string& shown = shown_names[i];
        const bool width_ok = pic.width == slot.width;
        // A slot height of 0 accepts any height, which is why the next test still has to refuse an
        // empty picture.
        const bool height_ok = slot.height == 0 || pic.height == slot.height;
        if (!width_ok || !height_ok || pic.height < 1) {
            findings.error(shown, "",
                           port_text_with("the %s is %sx%s pixels; it must be %s",
                                          {slot.role, std::to_string(pic.width), std::to_string(pic.height),
                                           needed_size_text(slot.width, slot.height)}));
            ok = false;
            continue;
        }
        const std::vector<uint8_t> pcx = encode_pcx(pic);
        const uint32_t room = slot.end - slot.start;
        // Must come before the copies: a longer encoding would overlap its own palette or run past
        // the slot.
        if (pcx.size() > room) {
            findings.error(shown, "",
                           port_text_with("encodes to %s bytes (%s of pixel data), but its slot at %s to %s has "
                                          "room for %s (%s of pixel data); use larger areas of one colour",
                                          {std::to_string(pcx.size()),
                                           std::to_string(pcx.size() - PCX_HEADER_BYTES - 1 - PALETTE_BYTES),
                                           std::to_string(slot.start), std::to_string(slot.end), std::to_string(room),
                                           std::to_string(room - PCX_HEADER_BYTES - 1 - PALETTE_BYTES)}));
            ok = false;
            continue;
        }
        // Header and pixel data at the start, marker and palette at the end.
        const std::size_t data_bytes = pcx.size() - 1 - PALETTE_BYTES;
        findings.notes.push_back(shown + ": "
                                 + port_text_with("%s of %s bytes of pixel data at %s",
                                                  {std::to_string(data_bytes - PCX_HEADER_BYTES),
                                                   std::to_string(room - PCX_HEADER_BYTES - 1 - PALETTE_BYTES),
                                                   std::to_string(slot.start)}));
        std::copy_n(pcx.begin(), data_bytes, out.begin() + slot.start);
        // Counted back from the slot's end. An encoding 100 bytes shorter than its slot leaves 100
        // bytes of the initial zero fill before the marker.
        std::copy_n(pcx.end() - 1 - PALETTE_BYTES, 1 + PALETTE_BYTES, out.begin() + (slot.end - 1 - PALETTE_BYTES));
    }
    // On false, `out` still holds the pictures that passed.
    return ok;
}

bool build_container(const std::filesystem::path& source, std::vector<uint8_t>& out, Findings& findings)
{
    std::vector<IndexedImage> pictures(PICTURE_COUNT);
    std::vector<std::string> shown(PICTURE_COUNT);
    bool ok = true;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        shown[i] = std::string("pictures/") + PICTURE_SOURCES[i];
        std::string problem;
        if (!read_png((source / "pictures" / PICTURE_SOURCES[i]).string(), pictures[i], problem)) {
            findings.error(shown[i], "", problem);
            ok = false;
        }
    }
    // Stops here because an unread picture would only add a misleading size error; `out` is not
    // touched.
    if (!ok) return false;
    return compose_container(pictures, shown, out, findings);
}

}  // namespace tools

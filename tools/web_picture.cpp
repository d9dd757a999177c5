/*
 * Erases title lines box by box, checking each box in full before painting, so a refused one stays
 * unchanged.
 */
#include "tools/web_picture.h"

namespace tools {

bool leave_out_line(IndexedImage& image, const PictureBox& box)
{
    // The ground is read at x1 + 1, so a width of 320 allows x1 up to 318.
    if (box.x0 < 0 || box.y0 < 0 || box.x0 > box.x1 || box.y0 > box.y1 || box.x1 + 1 >= image.width
        || box.y1 >= image.height)
        return false;
    // No uint8_t is -1, so colour 0 can be ink too.
    int ink = -1;
    for (int y = box.y0; y <= box.y1; ++y) {
        const uint8_t ground = image.at(box.x1 + 1, y);
        for (int x = box.x0; x <= box.x1; ++x) {
            const uint8_t c = image.at(x, y);
            if (c == ground) continue;
            if (ink >= 0 && c != ink) return false;  // a picture, not one line of text
            ink = c;
        }
    }
    if (ink < 0) return false;  // nothing written there
    for (int y = box.y0; y <= box.y1; ++y) {
        // This column lies outside the box, so painting never changes it.
        const uint8_t ground = image.at(box.x1 + 1, y);
        for (int x = box.x0; x <= box.x1; ++x) image.at(x, y) = ground;
    }
    return true;
}

int leave_out_instructions(IndexedImage& image)
{
    int found = 0;
    for (const PictureBox& box : title_instruction_boxes())
        if (leave_out_line(image, box)) ++found;
    return found;
}

}  // namespace tools

// The title picture as the web export shows it: a reader of the web pages
// cannot click the menu's titles or press its keys, so the lines that tell
// the menu's user to are left out.
#pragma once

#include "tools/draw_pictures.h"
#include "tools/image.h"

namespace tools {

// Paints the line in `box` over with its ground, row by row, when the box
// holds what vemi-issue draws there: ink of one colour on a ground of one
// colour a row, that colour standing just right of the box. False, and the
// picture as it was, otherwise (an editor's own picture, or nothing there).
bool leave_out_line(IndexedImage& image, const PictureBox& box);

// Every line of title_instruction_boxes() that leave_out_line takes out;
// how many of them it found.
int leave_out_instructions(IndexedImage& image);

}  // namespace tools

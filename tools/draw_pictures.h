// The demo issue's pictures, drawn by program so that they belong to us and
// stay small enough for their slots of the container.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/image.h"
#include "tools/psf.h"

namespace tools {

// What the title picture says of its issue.
struct IssueLabel {
    int number = 8;             // "Ausgabe 8"
    std::string name = "VEMI";  // the magazine's name in chrome letters
};
inline constexpr int MAX_ISSUE_NUMBER = 999;
inline constexpr std::size_t MAX_ISSUE_NAME_CHARACTERS = 12;

// A rectangle of a picture, its bounds inclusive.
struct PictureBox {
    int x0, y0, x1, y1;
};

// Where the title picture tells the menu's user what to do ("Titel
// anklicken, rechte Taste: Ende" in the contents' header, "Taste oder
// Maustaste drücken" on the floor): each a line of one colour on a ground of
// one colour a row, whose colour stands just right of the box.
std::vector<PictureBox> title_instruction_boxes();

// The menu's colours (of the background picture) and the reader's (of the panel).
IndexedImage draw_pointer();
IndexedImage draw_background(const PsfFont& font, const IssueLabel& label = {});
IndexedImage draw_buttons();
IndexedImage draw_panel(const PsfFont& font);

// False with a message for a number outside 1 to 999, or a name that is
// empty, longer than 12 characters or holds a character the font lacks.
bool draw_demo_pictures(const std::string& out_dir, const std::string& font_path, const IssueLabel& label,
                        std::string& problem);

}  // namespace tools

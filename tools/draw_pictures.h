// The demo issue's pictures, drawn by program so that they belong to us and
// stay small enough for their slots of the container.
#pragma once

#include <string>

#include "tools/image.h"
#include "tools/psf.h"

namespace tools {

// The menu's colours (of the background picture) and the reader's (of the panel).
IndexedImage draw_pointer();
IndexedImage draw_background(const PsfFont& font);
IndexedImage draw_buttons();
IndexedImage draw_panel(const PsfFont& font);

bool draw_demo_pictures(const std::string& out_dir, const std::string& font_path, std::string& problem);

}  // namespace tools

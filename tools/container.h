// The picture container: four PCX pictures at the offsets the programs read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/port_language.h"
#include "tools/findings.h"
#include "tools/image.h"

namespace tools {

// "10x20" for a slot of a fixed height, "640 pixels wide" for one of any
// height: the size a message on a picture asks for.
inline std::string needed_size_text(int width, int height)
{
    if (height == 0) return port_text_with("%s pixels wide", {std::to_string(width)});
    return std::to_string(width) + "x" + std::to_string(height);
}

// The source picture of each slot, in slot order, below issue/pictures/.
inline constexpr const char* PICTURE_SOURCES[4] = {"pointer.png", "background.png", "buttons.png", "panel.png"};

// Places each encoded picture at its slot's start and its palette so that it
// ends exactly at the slot's end, zero bytes between pixel data and marker.
// A picture with the wrong size or too large for its slot is refused.
bool compose_container(const std::vector<IndexedImage>& pictures, const std::vector<std::string>& shown_names,
                       std::vector<uint8_t>& out, Findings& findings);

bool build_container(const std::filesystem::path& source, std::vector<uint8_t>& out, Findings& findings);

}  // namespace tools

// F12: the picture as the PC holds it, as an indexed PNG like the headless
// host's snapshots, in the current directory under the first free name of
// vemi0001.png ... vemi9999.png.
#pragma once

#include <string>

#include "pc/state.h"

// The first name in `directory` ("" for the current one) that no file has
// yet; empty when all 9999 are taken.
std::string next_screenshot_name(const std::string& directory);

// Writes the screenshot; its file name, or empty with `error` set.
std::string save_screenshot(const PcState& pc, const std::string& directory, std::string& error);

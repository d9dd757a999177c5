// The limits and places that the menu and the reader rely on in an issue's files.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

inline constexpr const char* TEXT_FILE = "vemi8txt.dat";
inline constexpr const char* PICTURE_FILE = "vemi8.-6-";
inline constexpr const char* FONT_FILE = "vemi8.-5-";

inline constexpr uint8_t SEPARATOR = 0xFE;
inline constexpr int MAX_ENTRIES = 200;
inline constexpr int MAX_TITLE_BYTES = 90;
inline constexpr int MAX_NAME_BYTES = 12;
inline constexpr int ARTICLE_NAME_BYTES = 8;
inline constexpr int MAX_LINE_BYTES = 88;
inline constexpr int MAX_CELLS = 80;
// Line counts are 16-bit and rounded up to a multiple of 25.
inline constexpr long MAX_ARTICLE_LINES = 65525;

inline constexpr int FONT_BYTES = 4096;

// One picture of the container: where the programs take it and what they need of it.
struct PictureSlot {
  const char* role;
  uint32_t start;
  uint32_t end;
  int width;
  int height;  // 0: any height
};

// "x20" for a slot of a fixed height, " pixels wide" for one of any height:
// the end of a message on a picture's size.
inline std::string needed_height_text(int height) {
  std::string text = height ? "x" : " pixels wide";
  if (height) text += std::to_string(height);
  return text;
}

inline constexpr int PICTURE_COUNT = 4;
inline constexpr PictureSlot PICTURE_SLOTS[PICTURE_COUNT] = {
    {"pointer", 0, 978, 10, 20},
    {"background", 978, 209770, 640, 480},
    {"buttons", 209770, 211126, 640, 0},
    {"panel", 211126, 249917, 640, 80},
};
inline constexpr uint32_t CONTAINER_BYTES = 249917;
inline constexpr int PALETTE_BYTES = 768;

}  // namespace tools

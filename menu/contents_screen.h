// The screen of the contents menu: background picture, button bar, the title
// screen with its opening effect, and the rebuild after an article.
#pragma once

#include <cstdint>

// Video-memory lines of the screen after the opening effect.
constexpr uint16_t VISIBLE_TOP_LINE = 191;
constexpr uint16_t LIST_TOP_LINE = 271;
constexpr uint16_t LIST_BOTTOM_LINE = 655;
constexpr uint16_t SCREEN_BOTTOM_LINE = 479;
constexpr uint16_t BUTTON_BAR_LINE = 654;
constexpr uint16_t SCREEN_WIDTH = 640;

// Pictures, black palette, fade-in, the wait for a key or button, and the
// 64-step opening effect that scrolls the list area into view.
void build_contents_screen();
// Pictures and palette again after the reader, at once in their final place.
void rebuild_contents_screen();
// Every pixel of video-memory line y, x 0 to 639, becomes colour 0.
void clear_line(uint16_t y);

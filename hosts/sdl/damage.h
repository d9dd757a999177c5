// What changed between two pictures of one size, as a few rectangles, so
// that only those are scaled and sent to the window: the picture is looked
// at in tiles, and the changed tiles of each band of rows become runs.
#pragma once

#include <cstdint>

#include "hosts/sdl/scaler.h"

constexpr int DAMAGE_TILE_W = 8;
constexpr int DAMAGE_TILE_H = 4;
constexpr int DAMAGE_MAX_RECTS = 256;

// The changed rectangles (in picture pixels, tile-aligned, clipped to the
// picture) into `out`; their number, 0 when the pictures are equal. A pixel
// has changed when its index differs, or when `recoloured` (may be null)
// marks its index: that palette entry changed. When more than `max_rects`
// would be needed, one rectangle around all changes.
int changed_rects(const uint8_t* before, const uint8_t* after, int width, int height, const bool* recoloured,
                  PixelRect* out, int max_rects);

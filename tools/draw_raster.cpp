/*
 * Paints into an indexed image: filled rectangles, palette entries and text from a console font.
 * Text is first split into code points, and draw_text gives each one a cell of 8 * scale pixels,
 * the same measure text_width uses. Rectangles and text are clipped to the image, while
 * set_palette expects an index within the palette.
 */
#include "tools/draw_raster.h"

#include "text/utf8.h"

#include <algorithm>

namespace tools {

void fill_rect(IndexedImage& image, int x0, int y0, int x1, int y1, uint8_t colour)
{
    // Columns -5 to 3 fill 0 to 3; bounds in reversed order fill nothing.
    for (int y = std::max(0, y0); y <= std::min(image.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width - 1, x1); ++x) image.at(x, y) = colour;
}

void set_palette(IndexedImage& image, int index, int r, int g, int b)
{
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    image.palette[3 * index] = clamp(r);
    image.palette[3 * index + 1] = clamp(g);
    image.palette[3 * index + 2] = clamp(b);
}

std::u32string utf8_to_u32(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        const std::size_t length = decode_utf8(text, i, ch);
        // A byte that starts no character is drawn as the replacement sign,
        // one cell wide, as a text viewer would show it.
        out += length != 0 ? ch : U'\uFFFD';
        // A length of 0 must still move one byte on, or the loop would not end.
        i += length != 0 ? length : 1;
    }
    return out;
}

int text_width(std::string_view utf8, int scale)
{
    return static_cast<int>(utf8_to_u32(utf8).size()) * 8 * scale;
}

void draw_text(IndexedImage& image, const PsfFont& font, int x, int y, std::string_view utf8, int scale,
               const ColourAt& colour)
{
    int cx = x;
    for (const char32_t ch : utf8_to_u32(utf8)) {
        const int g = font.glyph_for(ch);
        if (g >= 0) {
            for (int gy = 0; gy < font.height; ++gy)
                for (int gx = 0; gx < 8; ++gx) {
                    if (!font.pixel(g, gx, gy)) continue;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int px = cx + gx * scale + sx, py = y + gy * scale + sy;
                            if (px >= 0 && py >= 0 && px < image.width && py < image.height)
                                image.at(px, py) = colour(px, py);
                        }
                }
        }
        // A character without a glyph still takes its cell, so the text stays as wide as
        // text_width says.
        cx += 8 * scale;
    }
}

}  // namespace tools

#include "tools/draw_pictures.h"

#include <algorithm>
#include <filesystem>

#include "settings/port_language.h"
#include "tools/container.h"
#include "tools/draw_raster.h"
#include "tools/png_io.h"

namespace tools {
namespace {

// The pointer's colour, the same in both palettes, so that it looks the
// same in the menu and in the reader.
constexpr uint8_t POINTER_LIGHT = 100;

// Menu colours of the background picture (64 and up keep their blue when
// the menu takes the blue out of 0-63).
constexpr uint8_t SKY = 64;   // 32 steps
constexpr uint8_t STAR = 96;  // 4 shades
constexpr uint8_t BAR_BASE = 110;
constexpr uint8_t BAR_LIGHT = 111;
constexpr uint8_t BAR_FACE = 112;
constexpr uint8_t BAR_ARROW = 113;
constexpr uint8_t CHROME = 120;  // 32 steps
constexpr uint8_t CHROME_SHADOW = 152;
constexpr uint8_t HEADER = 160;       // 32 steps
constexpr uint8_t HEADER_TEXT = 192;  // 16 steps
constexpr uint8_t RAINBOW = 208;      // 16 hues
constexpr uint8_t FLOOR = 224;        // 8 steps
constexpr uint8_t GRID = 232;         // 4 shades
constexpr uint8_t NOTE_TEXT = 236;    // 4 colours

// Reader colours of the panel picture.
constexpr uint8_t STEEL = 64;  // 32 steps
constexpr uint8_t FACE = 102;  // 16 steps
constexpr uint8_t FACE_LIGHT = 118;
constexpr uint8_t FACE_DARK = 119;
constexpr uint8_t LABEL = 120;       // 16 steps
constexpr uint8_t EDGE = 136;        // 16 hues
constexpr uint8_t SCROLL_BAR = 242;  // 242-250

int lerp(int a, int b, int i, int n)
{
    return n <= 1 ? a : a + (b - a) * i / (n - 1);
}

void ramp(IndexedImage& img, int first, int count, int r0, int g0, int b0, int r1, int g1, int b1)
{
    for (int i = 0; i < count; ++i)
        set_palette(img, first + i, lerp(r0, r1, i, count), lerp(g0, g1, i, count), lerp(b0, b1, i, count));
}

// The colours that the line mark-up picks: 0-3, 33, 48-57 and 250-255. In
// the menu, 0-63 lose their blue after the opening scroll, so the menu's
// palette leaves it out from the start and the colours do not jump.
void set_text_colours(IndexedImage& img, bool menu)
{
    const int text_low[4][3] = {{0, 0, 0}, {255, 96, 96}, {96, 255, 96}, {255, 255, 96}};
    const int f8[10][3] = {{255, 255, 255}, {192, 192, 192}, {255, 96, 96},   {255, 168, 64},  {255, 255, 96},
                           {96, 255, 96},   {96, 255, 255},  {112, 160, 255}, {208, 128, 255}, {255, 128, 208}};
    for (int i = 4; i < 64; ++i) set_palette(img, i, i * 4, i * 4, menu ? 0 : i * 4);
    // '^A' to '^Z' pick 11 to 36: a rainbow from red over green and blue to violet.
    for (int i = 0; i < 26; ++i) {
        const int h = i * 300 / 25;  // hue in degrees
        const int x = 255 * (60 - std::abs(h % 120 - 60)) / 60;
        int r = 0, g = 0, b = 0;
        if (h < 60) {
            r = 255;
            g = x;
        } else if (h < 120) {
            r = x;
            g = 255;
        } else if (h < 180) {
            g = 255;
            b = x;
        } else if (h < 240) {
            g = x;
            b = 255;
        } else {
            r = x;
            b = 255;
        }
        // Lightened, so that each reads well on black.
        set_palette(img, 11 + i, 96 + r * 159 / 255, 96 + g * 159 / 255, menu ? 0 : 96 + b * 159 / 255);
    }
    for (int i = 0; i < 4; ++i) set_palette(img, i, text_low[i][0], text_low[i][1], menu ? 0 : text_low[i][2]);
    set_palette(img, 33, 255, 224, menu ? 0 : 128);
    for (int i = 0; i < 10; ++i) set_palette(img, 48 + i, f8[i][0], f8[i][1], menu ? 0 : f8[i][2]);
    const int caret[6][3] = {{176, 200, 232}, {112, 176, 255}, {112, 255, 112},
                             {112, 255, 255}, {255, 112, 112}, {240, 240, 240}};
    for (int i = 0; i < 6; ++i) set_palette(img, 250 + i, caret[i][0], caret[i][1], caret[i][2]);
    set_palette(img, POINTER_LIGHT, 248, 248, 248);
}

void set_rainbow(IndexedImage& img, int first)
{
    const int hues[16][3] = {{255, 0, 0},   {255, 96, 0},  {255, 176, 0}, {255, 255, 0}, {160, 255, 0}, {0, 255, 0},
                             {0, 255, 128}, {0, 255, 255}, {0, 160, 255}, {0, 64, 255},  {96, 0, 255},  {176, 0, 255},
                             {255, 0, 255}, {255, 0, 160}, {255, 0, 96},  {255, 0, 48}};
    for (int i = 0; i < 16; ++i) set_palette(img, first + i, hues[i][0], hues[i][1], hues[i][2]);
}

IndexedImage menu_palette_image(int width, int height)
{
    IndexedImage img = make_image(width, height, 0);
    set_text_colours(img, true);
    ramp(img, SKY, 16, 0, 0, 16, 40, 8, 88);
    ramp(img, SKY + 16, 16, 40, 8, 88, 96, 16, 112);
    set_palette(img, STAR, 255, 255, 255);
    set_palette(img, STAR + 1, 160, 200, 255);
    set_palette(img, STAR + 2, 255, 240, 160);
    set_palette(img, STAR + 3, 112, 112, 160);
    set_palette(img, BAR_BASE, 16, 24, 64);
    set_palette(img, BAR_LIGHT, 96, 128, 208);
    set_palette(img, BAR_FACE, 48, 72, 160);
    set_palette(img, BAR_ARROW, 255, 232, 128);
    // Chrome: light sky at the top, a hard horizon, warm metal below.
    ramp(img, CHROME, 12, 232, 248, 255, 64, 128, 220);
    ramp(img, CHROME + 12, 4, 32, 24, 64, 96, 48, 32);
    ramp(img, CHROME + 16, 16, 255, 176, 48, 255, 248, 200);
    ramp(img, CHROME_SHADOW, 4, 8, 0, 24, 24, 8, 48);
    ramp(img, HEADER, 16, 8, 16, 48, 16, 40, 88);
    ramp(img, HEADER + 16, 16, 16, 40, 88, 4, 8, 32);
    ramp(img, HEADER_TEXT, 16, 255, 255, 160, 255, 112, 16);
    set_rainbow(img, RAINBOW);
    ramp(img, FLOOR, 8, 24, 0, 40, 8, 0, 16);
    ramp(img, GRID, 4, 255, 64, 224, 96, 16, 120);
    set_palette(img, NOTE_TEXT, 255, 255, 255);
    set_palette(img, NOTE_TEXT + 1, 176, 208, 255);
    set_palette(img, NOTE_TEXT + 2, 255, 208, 96);
    set_palette(img, NOTE_TEXT + 3, 128, 96, 176);
    return img;
}

IndexedImage reader_palette_image(int width, int height)
{
    IndexedImage img = make_image(width, height, 0);
    set_text_colours(img, false);
    ramp(img, STEEL, 32, 40, 56, 96, 8, 12, 32);
    ramp(img, FACE, 16, 120, 144, 200, 48, 64, 120);
    set_palette(img, FACE_LIGHT, 208, 224, 255);
    set_palette(img, FACE_DARK, 16, 20, 48);
    ramp(img, LABEL, 16, 255, 255, 255, 255, 208, 96);
    set_rainbow(img, EDGE);
    // The scroll bar runs from dark blue at its left to the light 250.
    ramp(img, SCROLL_BAR, 9, 56, 96, 200, 176, 200, 232);
    return img;
}

// Rows of the glyphs that hold ink, so that text can be placed by its ink.
void ink_rows(const PsfFont& font, std::string_view text, int& top, int& bottom)
{
    top = font.height;
    bottom = -1;
    for (const char32_t ch : utf8_to_u32(text)) {
        const int g = font.glyph_for(ch);
        if (g < 0) continue;
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < 8; ++x)
                if (font.pixel(g, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
    if (bottom < 0) top = bottom = 0;
}

// Draws text whose ink spans rows ink_y0 to ink_y0 + ink height, centred at cx.
void draw_centred(IndexedImage& img, const PsfFont& font, int cx, int ink_y0, std::string_view text, int scale,
                  const ColourAt& colour)
{
    int top = 0, bottom = 0;
    ink_rows(font, text, top, bottom);
    draw_text(img, font, cx - text_width(text, scale) / 2, ink_y0 - top * scale, text, scale, colour);
}

ColourAt flat(uint8_t c)
{
    return [c](int, int) { return c; };
}

// A small fixed generator, so that the stars come out the same every time.
uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void draw_stars(IndexedImage& img, int y0, int y1, int count, uint32_t seed)
{
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(next_random(seed) % static_cast<uint32_t>(img.width));
        const int y = y0 + static_cast<int>(next_random(seed) % static_cast<uint32_t>(y1 - y0 + 1));
        const uint8_t c = static_cast<uint8_t>(STAR + next_random(seed) % 4);
        img.at(x, y) = c;
        if (c == STAR && x > 0 && x + 1 < img.width && y > y0 && y < y1) {  // a bright star gets a cross
            img.at(x - 1, y) = STAR + 3;
            img.at(x + 1, y) = STAR + 3;
            img.at(x, y - 1) = STAR + 3;
            img.at(x, y + 1) = STAR + 3;
        }
    }
}

void draw_rainbow_line(IndexedImage& img, int y0, int y1, bool reverse)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int hue = x * 16 / img.width;
            img.at(x, y) = static_cast<uint8_t>(RAINBOW + (reverse ? 15 - hue : hue));
        }
}

// A floor of glowing lines running to the horizon.
void draw_grid_floor(IndexedImage& img, int horizon, int bottom)
{
    for (int y = horizon; y <= bottom; ++y) {
        const int depth = y - horizon;
        fill_rect(img, 0, y, img.width - 1, y,
                  static_cast<uint8_t>(FLOOR + std::min(7, depth * 8 / (bottom - horizon + 1))));
    }
    // Cross lines: closer together towards the horizon.
    for (int k = 1; k < 12; ++k) {
        const int y = horizon + (bottom - horizon) * k * k / 121;
        fill_rect(img, 0, y, img.width - 1, y, static_cast<uint8_t>(GRID + std::max(0, 3 - k / 3)));
    }
    fill_rect(img, 0, horizon, img.width - 1, horizon, GRID);
    // Lines to the vanishing point.
    const int vx = img.width / 2;
    auto line_x = [&](int k, int y) { return vx + k * 90 * (y - horizon) / (bottom - horizon + 1) + k * 2; };
    for (int k = -10; k <= 10; ++k) {
        for (int y = horizon; y <= bottom; ++y) {
            // One span a row, reaching to where the line meets the next row, so that it stays unbroken.
            const int x0 = line_x(k, y), x1 = y < bottom ? line_x(k, y + 1) : x0;
            fill_rect(img, std::min(x0, x1), y, std::max(x0, x1), y,
                      static_cast<uint8_t>(GRID + (y - horizon < 30 ? 2 : 0)));
        }
    }
}

}  // namespace

IndexedImage draw_pointer()
{
    IndexedImage img = menu_palette_image(10, 20);
    // A plain arrow: the pointer picture has only 81 bytes for its pixels.
    const int widths[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int y = 0; y < 10; ++y) fill_rect(img, 0, y, widths[y] - 1, y, POINTER_LIGHT);
    fill_rect(img, 0, 10, 5, 10, POINTER_LIGHT);
    fill_rect(img, 0, 11, 1, 11, POINTER_LIGHT);
    fill_rect(img, 4, 11, 5, 11, POINTER_LIGHT);
    fill_rect(img, 0, 12, 0, 12, POINTER_LIGHT);
    fill_rect(img, 5, 12, 6, 12, POINTER_LIGHT);
    fill_rect(img, 5, 13, 6, 13, POINTER_LIGHT);
    fill_rect(img, 6, 14, 7, 14, POINTER_LIGHT);
    fill_rect(img, 6, 15, 7, 15, POINTER_LIGHT);
    return img;
}

IndexedImage draw_background(const PsfFont& font, const IssueLabel& label)
{
    IndexedImage img = menu_palette_image(640, 480);
    // The title screen's sky, lines 0 to 190.
    for (int y = 0; y <= 190; ++y) fill_rect(img, 0, y, 639, y, static_cast<uint8_t>(SKY + y * 32 / 191));
    draw_stars(img, 0, 186, 170, 8);
    // The magazine's name in chrome letters with a drop shadow.
    // As large as fits: four letters at the full size, a longer name smaller.
    const int name_width = std::max(text_width(label.name, 1), 1);
    const int scale = std::clamp(600 / name_width, 2, 12);
    const std::string_view name = label.name;
    int top = 0, bottom = 0;
    ink_rows(font, name, top, bottom);
    const int ink_h = (bottom - top + 1) * scale;
    const int ink_y = (191 - ink_h) / 2 - 4;
    draw_centred(img, font, 320 + 7, ink_y + 7, name, scale, flat(CHROME_SHADOW));
    draw_centred(img, font, 320, ink_y, name, scale, [&](int, int y) {
        const int band = std::clamp((y - ink_y) * 32 / ink_h, 0, 31);
        return static_cast<uint8_t>(CHROME + band);
    });

    // The header of the contents list, lines 191 to 270.
    for (int y = 191; y <= 270; ++y) fill_rect(img, 0, y, 639, y, static_cast<uint8_t>(HEADER + (y - 191) * 32 / 80));
    draw_rainbow_line(img, 191, 193, false);
    draw_rainbow_line(img, 267, 270, true);
    draw_text(img, font, 40 + 3, 204 + 3, "Inhalt", 3, flat(CHROME_SHADOW + 1));
    draw_text(img, font, 40, 204, "Inhalt", 3,
              [](int, int y) { return static_cast<uint8_t>(HEADER_TEXT + std::clamp((y - 210) * 16 / 36, 0, 15)); });
    const std::string issue_line = "Ausgabe " + std::to_string(label.number);
    draw_text(img, font, 600 - text_width(issue_line, 2), 200, issue_line, 2, flat(NOTE_TEXT + 2));
    const char* hint = "Titel anklicken, rechte Taste: Ende";
    draw_text(img, font, 600 - text_width(hint, 1), 240, hint, 1, flat(NOTE_TEXT + 1));

    // The rest of the title screen, lines 271 to 479 (the menu blackens them).
    for (int y = 271; y <= 359; ++y) fill_rect(img, 0, y, 639, y, static_cast<uint8_t>(SKY + 31 - (y - 271) * 16 / 89));
    draw_stars(img, 274, 356, 60, 77);
    draw_centred(img, font, 320, 290, "Das Diskmag aus der Diskettenbox", 2, flat(NOTE_TEXT));
    draw_centred(img, font, 320, 326, "vom Vemi-Team, mit dem VEMi-MaGSYSTEM 2.0", 1, flat(NOTE_TEXT + 1));
    draw_grid_floor(img, 360, 479);
    const char* press =
        "Taste oder Maustaste dr\xC3\xBC"
        "cken";
    const int pw = text_width(press, 1);
    fill_rect(img, 320 - pw / 2 - 12, 430, 320 + pw / 2 + 11, 455, FLOOR);
    draw_centred(img, font, 320, 437, press, 1, flat(NOTE_TEXT + 2));
    return img;
}

IndexedImage draw_buttons()
{
    IndexedImage img = menu_palette_image(640, 16);
    // 459 bytes for 10240 pixels: long runs, one triangle per page button.
    fill_rect(img, 0, 0, 639, 0, BAR_LIGHT);
    fill_rect(img, 0, 1, 639, 15, BAR_BASE);
    fill_rect(img, 0, 1, 51, 15, BAR_FACE);
    fill_rect(img, 588, 1, 639, 15, BAR_FACE);
    for (int y = 3; y <= 13; ++y) {
        const int half = 5 - std::abs(y - 8);                        // 0 at the tips, 5 in the middle row
        fill_rect(img, 19 + (5 - half) * 2, y, 32, y, BAR_ARROW);    // pointing left
        fill_rect(img, 607, y, 620 - (5 - half) * 2, y, BAR_ARROW);  // pointing right
    }
    return img;
}

IndexedImage draw_panel(const PsfFont& font)
{
    IndexedImage img = reader_palette_image(640, 80);
    for (int y = 0; y < 80; ++y) fill_rect(img, 0, y, 639, y, static_cast<uint8_t>(STEEL + y * 32 / 80));
    for (int x = 0; x < 640; ++x) {
        img.at(x, 0) = static_cast<uint8_t>(EDGE + x * 16 / 640);
        img.at(x, 1) = static_cast<uint8_t>(EDGE + x * 16 / 640);
    }
    struct Button {
        int x0, x1;
        const char* label;
        int arrow;  // -1 a triangle pointing left before the label, +1 pointing right after it, 0 none
    };
    // Inside the mouse zones: exit 0-159, print 160-329, previous 320-480, next 490-639.
    // Each says what its zone does: the exit goes back to the contents. The
    // arrows are drawn, as the console fonts lack the triangles.
    const Button buttons[] = {
        {8, 151, "Inhalt", 0}, {168, 312, "Drucken", 0}, {338, 472, "Seite", -1}, {498, 631, "Seite", +1}};
    constexpr int arrow_width = 12, arrow_gap = 10;
    const int y0 = 14, y1 = 69;
    for (const Button& b : buttons) {
        for (int y = y0; y <= y1; ++y)
            fill_rect(img, b.x0, y, b.x1, y, static_cast<uint8_t>(FACE + (y - y0) * 16 / (y1 - y0 + 1)));
        fill_rect(img, b.x0, y0, b.x1, y0 + 1, FACE_LIGHT);
        fill_rect(img, b.x0, y0, b.x0 + 1, y1, FACE_LIGHT);
        fill_rect(img, b.x0, y1 - 1, b.x1, y1, FACE_DARK);
        fill_rect(img, b.x1 - 1, y0 + 1, b.x1, y1, FACE_DARK);
        const int shift = b.arrow * -(arrow_width + arrow_gap) / 2;
        const int cx = (b.x0 + b.x1) / 2 + shift;
        draw_centred(img, font, cx + 2, 32 + 2, b.label, 2, flat(FACE_DARK));
        draw_centred(img, font, cx, 32, b.label, 2,
                     [](int, int y) { return static_cast<uint8_t>(LABEL + std::clamp((y - 32) * 16 / 22, 0, 15)); });
        if (b.arrow != 0) {
            const int half_text = text_width(b.label, 2) / 2;
            const int base = b.arrow < 0 ? cx - half_text - arrow_gap : cx + half_text + arrow_gap;
            for (int y = 30; y <= 52; ++y) {
                const int reach = arrow_width - std::abs(y - 41) * arrow_width / 11;  // 0 at the tips
                if (b.arrow < 0)
                    fill_rect(img, base - reach, y, base, y, LABEL + 8);
                else
                    fill_rect(img, base, y, base + reach, y, LABEL + 8);
            }
        }
    }
    return img;
}

bool draw_demo_pictures(const std::string& out_dir, const std::string& font_path, const IssueLabel& label,
                        std::string& problem)
{
    if (label.number < 1 || label.number > MAX_ISSUE_NUMBER) {
        problem = port_text_with("issue number %s: give 1 to %s",
                                 {std::to_string(label.number), std::to_string(MAX_ISSUE_NUMBER)});
        return false;
    }
    const std::u32string name = utf8_to_u32(label.name);
    if (name.empty() || name.size() > MAX_ISSUE_NAME_CHARACTERS) {
        problem = port_text_with("issue name '%s': give 1 to %s characters",
                                 {label.name, std::to_string(MAX_ISSUE_NAME_CHARACTERS)});
        return false;
    }
    PsfFont font;
    if (!read_psf(font_path, font, problem)) {
        problem = font_path + ": " + problem;
        return false;
    }
    for (const char32_t ch : name)
        if (font.glyph_for(ch) < 0) {
            problem = port_text_with("issue name '%s': the font has no glyph for one of its characters", {label.name});
            return false;
        }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    const IndexedImage pictures[4] = {draw_pointer(), draw_background(font, label), draw_buttons(), draw_panel(font)};
    for (int i = 0; i < 4; ++i) {
        const std::string path = (std::filesystem::path(out_dir) / PICTURE_SOURCES[i]).string();
        if (!write_png(path, pictures[i], problem)) {
            problem = path + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace tools

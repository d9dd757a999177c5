// Snapshots of the headless host read back: 8-bit indexed PNGs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // palette indices, row by row
    std::vector<uint8_t> palette;  // red, green, blue per entry, 8 bits
    std::string error;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Snapshot read_snapshot(const std::string& path)
{
    Snapshot snap;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        snap.error = "no snapshot " + path;
        return snap;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        snap.error = "broken PNG " + path;
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return snap;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        snap.error = "not an 8-bit indexed PNG: " + path;
    } else {
        snap.width = static_cast<int>(png_get_image_width(png, info));
        snap.height = static_cast<int>(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < snap.height; y++) snap.pixels.insert(snap.pixels.end(), rows[y], rows[y] + snap.width);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; i++) {
            snap.palette.push_back(colours[i].red);
            snap.palette.push_back(colours[i].green);
            snap.palette.push_back(colours[i].blue);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return snap;
}

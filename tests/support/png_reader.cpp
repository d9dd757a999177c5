/*
 * Reads PNG files through libpng in two ways. read_stored_png uses the row interface and asks for
 * no conversion, so the palette and the rows arrive as stored; read_png_rgb uses the simplified
 * interface and packs the converted bytes into one number a pixel. Neither throws when libpng
 * refuses a file: ok stays false, or the width stays 0.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

bool read_into(std::FILE* file, StoredPng& out, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // libpng reports an error by jumping back here, past any destructors. That is why rows belongs
    // to the caller; out may be partly filled by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        for (int i = 0; i < entries; ++i) {
            out.palette.push_back(palette[i].red);
            out.palette.push_back(palette[i].green);
            out.palette.push_back(palette[i].blue);
        }
    }
    // The row length comes from libpng: 640 pixels take 640 bytes as 8-bit indices but 1920 as
    // 8-bit RGB.
    out.pixels.assign(static_cast<std::size_t>(png_get_rowbytes(png, info)) * out.height, 0);
    rows.resize(out.height);
    // These pointers lead into out.pixels, which must not be resized until the image is read.
    for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + y * png_get_rowbytes(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

StoredPng read_stored_png(const std::string& path)
{
    StoredPng out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    std::vector<png_bytep> rows;
    out.ok = read_into(file, out, rows);
    std::fclose(file);
    return out;
}

RgbPicture read_png_rgb(const std::string& path)
{
    RgbPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Chosen before the buffer is made, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!read) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Three bytes become one number: 12h, 34h, 56h give 0x123456.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return picture;
}

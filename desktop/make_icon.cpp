// Writes the desktop icon at each size: the magazine's one icon, the same
// the window shows (pc/sdl/icon_picture.h), drawn to read at 16 pixels.
//
//   vemi_make_icon OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/NAME.png
#include <png.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sdl/icon_picture.h"

namespace {

constexpr char ICON_NAME[] = "de.vemi.MagSystem.png";

// `rgb` must hold side * side * 3 bytes, rows from the top with no padding. False covers a failed
// open, a libpng error and a failed close.
bool write_rgb_png(const std::string& path, int side, const std::vector<uint8_t>& rgb)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, so this branch cleans up for every png call
    // below. If the write struct could not be made, `info` is null too and the jump buffer is not
    // touched.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * side * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show in this result.
    return std::fclose(file) == 0;
}

std::vector<uint8_t> drawn(int side)
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    draw_icon(side, pixels.data());
    std::vector<uint8_t> rgb(pixels.size() * 3);
    // The top byte of a pixel is dropped: 0x00112233 becomes the bytes 0x11, 0x22, 0x33, the order
    // PNG's RGB rows need.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        // Text that is no number comes out of atoi as 0 and is refused here too.
        if (side < 1 || side > 1024) {
            std::fprintf(stderr, "bad size %s\n", argv[i]);
            return 2;
        }
        const std::string dir = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i];
        // Results are ignored because the folders may exist already; a folder that could not be
        // made shows when the file is opened.
        mkdir(argv[1], 0755);
        mkdir(dir.c_str(), 0755);
        if (!write_rgb_png(dir + "/" + ICON_NAME, side, drawn(side))) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), ICON_NAME);
            return 1;
        }
    }
    return 0;
}

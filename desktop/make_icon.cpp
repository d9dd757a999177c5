// Draws the desktop icon from the demo issue's own background picture: the
// square around the first two letters of its title, with the rainbow line
// beneath, brought down to each size by averaging the pixels it covers.
//
//   vemi_make_icon BACKGROUND.png OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/NAME.png
#include <png.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace {

constexpr char ICON_NAME[] = "de.vemi.MagSystem.png";
// The square of the background picture (640 x 480) that the icon shows.
constexpr int CROP_X = 118;
constexpr int CROP_Y = 10;
constexpr int CROP_SIDE = 200;

bool write_rgb_png(const std::string& path, int side, const std::vector<uint8_t>& rgb)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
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
    return std::fclose(file) == 0;
}

// Each icon pixel is the mean of the picture's pixels it covers (in 1/side
// steps of the square, so sizes that do not divide it come out even).
std::vector<uint8_t> scaled(const tools::IndexedImage& picture, int side)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int x0 = x * CROP_SIDE / side, x1 = (x + 1) * CROP_SIDE / side;
            const int y0 = y * CROP_SIDE / side, y1 = (y + 1) * CROP_SIDE / side;
            long sum[3] = {0, 0, 0};
            long count = 0;
            for (int sy = y0; sy < std::max(y1, y0 + 1); ++sy)
                for (int sx = x0; sx < std::max(x1, x0 + 1); ++sx) {
                    const uint8_t index = picture.at(CROP_X + sx, CROP_Y + sy);
                    for (int c = 0; c < 3; ++c) sum[c] += picture.palette[index * 3 + c];
                    ++count;
                }
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * side + x) * 3 + c] =
                    static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s BACKGROUND.png OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    tools::IndexedImage picture;
    std::string problem;
    if (!tools::read_png(argv[1], picture, problem)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    if (picture.width < CROP_X + CROP_SIDE || picture.height < CROP_Y + CROP_SIDE) {
        std::fprintf(stderr, "%s: %d x %d is too small for the icon's square\n", argv[1], picture.width,
                     picture.height);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side < 1 || side > 1024) {
            std::fprintf(stderr, "bad size %s\n", argv[i]);
            return 2;
        }
        const std::string dir = std::string(argv[2]) + "/" + argv[i] + "x" + argv[i];
        mkdir(argv[2], 0755);
        mkdir(dir.c_str(), 0755);
        if (!write_rgb_png(dir + "/" + ICON_NAME, side, scaled(picture, side))) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), ICON_NAME);
            return 1;
        }
    }
    return 0;
}

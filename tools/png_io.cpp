/*
 * Reads PNG files into indexed pictures and writes them back through libpng. Reading takes two
 * steps: read_raw lets libpng bring the file to either one index byte or plain RGB per pixel, and
 * read_png then copies the indices or numbers the colours itself. Writing encodes into memory
 * first and touches the target path only once the encoding has succeeded. libpng reports errors by
 * a long jump, so buffers and messages belong to the callers of the two raw functions, which
 * release the libpng structs on each way out.
 */
#include "tools/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "files/plain_file.h"
#include "pc/pc.h"
#include "settings/port_language.h"

namespace tools {
namespace {

// Far beyond any picture of an issue.
constexpr uint64_t PNG_FILE_LIMIT = 64 * 1024 * 1024;

// The largest side of a picture the programs draw.
constexpr unsigned MAX_PNG_SIDE = 1024;

// Also serves as libpng's error pointer, which is how on_png_error reaches `message`. `palette`
// stays empty unless the file is indexed, and `pointers` holds addresses inside `rows`, so `rows`
// must not be resized once they are set.
struct RawPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int color_type = 0;
    int channels = 0;
    std::vector<png_byte> rows;  // height * row_bytes
    std::size_t row_bytes = 0;
    std::vector<png_color> palette;
    std::vector<png_bytep> pointers;
    char message[256] = {0};
};

// libpng requires that an error handler does not return; the jump lands at the setjmp in read_raw.
// The text is cut to fit `message`.
void on_png_error(png_structp png, png_const_charp msg)
{
    auto* raw = static_cast<RawPng*>(png_get_error_ptr(png));
    std::snprintf(raw->message, sizeof raw->message, "%s", msg);
    png_longjmp(png, 1);
}

// Without a handler of our own libpng would print its warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// Everything that may be left by longjmp lives in `raw`, outside this frame.
bool read_raw(std::FILE* f, RawPng& raw)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &raw, on_png_error, on_png_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Has to stand before the first call that reads, as errors jump back here. `png` and `info`
    // are not changed after setjmp, so their values still hold after a jump, and the destroy call
    // accepts a null `info`.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    int bit_depth = 0;
    png_get_IHDR(png, info, &raw.width, &raw.height, &bit_depth, &raw.color_type, nullptr, nullptr, nullptr);
    // The rows are allocated from the header's claim: a picture no screen of
    // the magazine could show is refused before that.
    if (raw.width > MAX_PNG_SIDE || raw.height > MAX_PNG_SIDE) {
        std::snprintf(raw.message, sizeof raw.message, "%lu x %lu pixels; the magazine shows at most %u x %u",
                      static_cast<unsigned long>(raw.width), static_cast<unsigned long>(raw.height), MAX_PNG_SIDE,
                      MAX_PNG_SIDE);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (raw.color_type == PNG_COLOR_TYPE_PALETTE) {
        // Spreads indices of 1, 2 or 4 bits to a byte each, so that read_png can address pixel x
        // as byte x of its row.
        if (bit_depth < 8) png_set_packing(png);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        // Copied because `colors` points into memory owned by `info`, which is destroyed before
        // read_png uses the palette.
        raw.palette.assign(colors, colors + count);
    } else {
        // These steps bring the other colour types to 8-bit RGB, which read_png counts on when it
        // takes three bytes per pixel. Alpha is dropped, not blended. A grey picture with 16 bits
        // and a width of 10 ends up with 3 channels and 30 bytes a row.
        if (bit_depth == 16) png_set_strip_16(png);
        if (raw.color_type == PNG_COLOR_TYPE_GRAY || raw.color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            if (bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (raw.color_type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    }
    // Applies the conversions to `info`; the row size and channel count asked before this would be
    // those of the file, and `rows` would get the wrong size.
    png_read_update_info(png, info);
    raw.row_bytes = png_get_rowbytes(png, info);
    raw.channels = png_get_channels(png, info);
    raw.rows.resize(raw.row_bytes * raw.height);
    raw.pointers.resize(raw.height);
    for (png_uint_32 y = 0; y < raw.height; ++y) raw.pointers[y] = raw.rows.data() + y * raw.row_bytes;
    png_read_image(png, raw.pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Lives in write_png, so the message is still there after the jump and the return.
struct WriteState {
    char message[256] = {0};
};

bool write_raw(std::FILE* f, const IndexedImage& image, std::vector<png_bytep>& rows,
               const std::vector<png_color>& colors, WriteState& state)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, nullptr, nullptr);
    if (!png) return false;
    png_set_error_fn(
        png, &state,
        [](png_structp p, png_const_charp msg) {
            auto* s = static_cast<WriteState*>(png_get_error_ptr(p));
            std::snprintf(s->message, sizeof s->message, "%s", msg);
            png_longjmp(p, 1);
        },
        on_png_warning);
    png_infop info = png_create_info_struct(png);
    // The error function is already set at this point, so an error from here on fills `state` and
    // comes back to this line.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // One byte per pixel with a palette matches the layout of IndexedImage, so the rows go out
    // unconverted. The palette is written with its full 256 entries, however few are used.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors.data(), 256);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool read_png(const std::string& path, IndexedImage& image, std::string& problem)
{
    // Only a plain file: a FIFO would block, a device never end.
    std::FILE* f = open_plain_stream(path.c_str(), PNG_FILE_LIMIT);
    if (!f) {
        problem = port_text("cannot be opened");
        return false;
    }
    RawPng raw;
    const bool ok = read_raw(f, raw);
    std::fclose(f);
    if (!ok) {
        problem = port_text_with("not a readable PNG: %s", {raw.message});
        return false;
    }
    // The caller's picture is replaced here, before the colours are counted, so after a refusal
    // below it holds a partly filled picture. Use it only when the result is true.
    image = make_image(static_cast<int>(raw.width), static_cast<int>(raw.height), 0);
    if (raw.color_type == PNG_COLOR_TYPE_PALETTE) {
        for (std::size_t i = 0; i < raw.palette.size() && i < 256; ++i) {
            image.palette[3 * i] = raw.palette[i].red;
            image.palette[3 * i + 1] = raw.palette[i].green;
            image.palette[3 * i + 2] = raw.palette[i].blue;
        }
        for (png_uint_32 y = 0; y < raw.height; ++y)
            for (png_uint_32 x = 0; x < raw.width; ++x)
                image.at(static_cast<int>(x), static_cast<int>(y)) = raw.rows[y * raw.row_bytes + x];
        return true;
    }
    // A true-colour picture: number its colours exactly, or refuse it.
    std::map<uint32_t, int> index;
    // Colours are numbered in the order they appear, row by row: red, blue, red gives the indices
    // 0, 1, 0.
    for (png_uint_32 y = 0; y < raw.height; ++y) {
        for (png_uint_32 x = 0; x < raw.width; ++x) {
            const png_byte* px = &raw.rows[y * raw.row_bytes + x * raw.channels];
            const uint32_t rgb = (px[0] << 16) | (px[1] << 8) | px[2];
            // The size is taken before the insertion, so a new colour gets the count of those
            // before it. The 257th would get 256, which no longer fits a byte, and is refused.
            auto [it, added] = index.try_emplace(rgb, static_cast<int>(index.size()));
            if (added && it->second >= 256) {
                problem = port_text("has more than 256 colours; reduce it to 256 colours (an indexed PNG) first");
                return false;
            }
            if (added) {
                image.palette[3 * it->second] = px[0];
                image.palette[3 * it->second + 1] = px[1];
                image.palette[3 * it->second + 2] = px[2];
            }
            image.at(static_cast<int>(x), static_cast<int>(y)) = static_cast<uint8_t>(it->second);
        }
    }
    return true;
}

bool write_png(const std::string& path, const IndexedImage& image, std::string& problem)
{
    std::vector<png_color> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    // libpng takes pointers to bytes that are not const, while `image` is const, so the rows point
    // into a copy. The copy must live until write_raw returns.
    std::vector<uint8_t> pixels = image.pixels;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * image.width;
    // Encoded in memory, then made under a fresh name beside `path` and
    // renamed over it: no name that was there is followed.
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&bytes, &size);
    if (!f) {
        problem = port_text("cannot be written");
        return false;
    }
    WriteState state;
    const bool ok = write_raw(f, image, rows, colors, state);
    // fclose stands first so that the stream is closed whether or not the encoding worked. It also
    // has to come before `bytes` and `size` are used, since a memory stream brings them up to date
    // only on a flush or close.
    if (std::fclose(f) != 0 || !ok) {
        std::free(bytes);
        problem = port_text_with("writing the PNG failed: %s", {state.message});
        return false;
    }
    const bool written = pc_write_file_whole(path.c_str(), bytes, size) == 1;
    // The buffer of open_memstream belongs to the caller and is freed whether or not the file was
    // written.
    std::free(bytes);
    if (!written) problem = port_text("cannot be written");
    return written;
}

}  // namespace tools

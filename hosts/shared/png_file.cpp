/*
 * Encodes a palette picture with libpng into a memory buffer, then hands the finished bytes to
 * pc_write_file_whole. The work is split in two because of libpng's error jumps: the outer
 * function owns the row table and the buffer, the inner one only libpng's own structs. An encoder
 * failure therefore comes back as a plain false, and the target path is not touched before the
 * encoding has succeeded.
 */
#include "hosts/shared/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/pc.h"

namespace {

// Runs libpng on an open file. Nothing with a destructor lives in this
// function, because libpng leaves it by longjmp on an error.
bool write_png_stream(std::FILE* file, const VisiblePicture& picture, png_const_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng comes back here with a nonzero value when a later call fails, so this must stand
    // before those calls. png and info are not assigned after it, which keeps their values defined
    // after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = picture.palette[i][0];
        palette[i].green = picture.palette[i][1];
        palette[i].blue = picture.palette[i][2];
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    // libpng's signature lacks the const, but writing without transformations leaves the rows as
    // they are.
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const char* path, const VisiblePicture& picture, std::string& error)
{
    // The size must match exactly, one byte per pixel, because the row pointers below are computed
    // from width and height alone.
    if (picture.width <= 0 || picture.height <= 0
        || picture.pixels.size()
               != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        error = std::string("cannot write '") + path + "': the picture is empty";
        return false;
    }
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;

    // Encoded in memory, then written whole through a fresh file beside
    // `path` that is renamed over it: no name that was there is followed,
    // and nobody sees a picture half written.
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&bytes, &size);
    if (memory == nullptr) {
        error = std::string("cannot write '") + path + "': " + std::strerror(errno);
        return false;
    }
    const bool encoded = write_png_stream(memory, picture, rows.data());
    // bytes and size are only final once the stream is closed, so the close comes before their
    // use, and its failure counts as an encoder failure.
    const bool closed = std::fclose(memory) == 0;
    // Cleared so that a write that fails without setting errno is reported as EIO and not with
    // some older error.
    errno = 0;
    const bool written = encoded && closed && pc_write_file_whole(path, bytes, size) == 1;
    // Kept before free, which may change errno.
    const int write_error = errno;
    // open_memstream leaves the buffer to its caller, so it is freed on failure as well.
    std::free(bytes);
    if (!written) {
        error = std::string("cannot write '") + path + "': "
                + (!encoded || !closed ? "PNG encoder failed" : std::strerror(write_error != 0 ? write_error : EIO));
        return false;
    }
    return true;
}

/*
 * Reads a music file into memory chunk by chunk and words the German notice for when that fails. A
 * result carries either bytes or a notice, which callers tell apart by whether the bytes are
 * empty.
 */
#include "player/music_file.h"

#include <cerrno>
#include <cstdio>

#include "pc/pc.h"

std::string without_music(const std::string& why)
{
    return why + " - das Magazin l\x84uft ohne Musik weiter.\n";
}

MusicFile read_music_file(const std::string& path)
{
    MusicFile result;
    std::FILE* file = pc_open_data_file(path.c_str(), MUSIC_FILE_LIMIT);
    if (file == nullptr) {
        // errno has to be read before another call can change it.
        const bool too_large = errno == EFBIG;
        result.notice = without_music("Musikdatei " + path + (too_large ? " ist nicht abspielbar" : " nicht gefunden"));
        return result;
    }
    uint8_t chunk[65536];
    std::size_t got = 0;
    // The limit holds also for a file that grows while it is read.
    while (result.bytes.size() <= MUSIC_FILE_LIMIT && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    // The loop can overshoot the limit by up to one chunk, so the size is tested again here.
    const bool read_failed = std::ferror(file) != 0 || result.bytes.size() > MUSIC_FILE_LIMIT || result.bytes.empty();
    std::fclose(file);
    if (read_failed) {
        result.bytes.clear();
        result.notice = without_music("Musikdatei " + path + " ist nicht abspielbar");
    }
    return result;
}

// The music file read whole, as the desktop's and the page's player both
// take it: a plain file of bounded size, or a notice why there is no music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Far beyond any module of the magazine (the pieces are 11 KB); a larger
// file is taken for what it is: no music.
constexpr std::size_t MUSIC_FILE_LIMIT = 64u << 20;

// The file's bytes, or (bytes empty) the notice why the music does not
// play, as a German notice in code page 437 for the console.
struct MusicFile {
    std::vector<uint8_t> bytes;
    std::string notice;
};

// Reads `path` whole: only a plain file, and none larger than any module
// is, for a FIFO would hang the player and a device like /dev/zero fill its
// memory. Missing or no plain file: "Musikdatei NAME nicht gefunden"; too
// large, empty or unreadable: "Musikdatei NAME ist nicht abspielbar".
MusicFile read_music_file(const std::string& path);

// `why`, and that the magazine runs on without music.
std::string without_music(const std::string& why);

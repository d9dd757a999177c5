// The music file as both players read it: whole, bounded, and with the
// notice that names why there is no music.
#include "player/music_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

// Reads the file without the code under test, to have something independent to compare with.
std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MusicFile, AModuleIsReadWhole)
{
    const std::string path = std::string(MUSIC_DIR) + "/vorp.mod";
    const MusicFile file = read_music_file(path);
    EXPECT_EQ(file.notice, "");
    EXPECT_EQ(file.bytes, file_bytes(path));
    EXPECT_GT(file.bytes.size(), 1000u);
}

// What is missing or no plain file counts as not found, while a plain file that is empty or over
// the limit counts as not playable. The limit itself is still allowed.
TEST(MusicFile, WhatIsNoMusicGivesItsNoticeAndNoBytes)
{
    test_support::ScratchDir dir;
    const std::string at = dir.path().string() + "/";
    std::ofstream(at + "empty").close();
    // Sparse: as large as the limit allows, and one byte more.
    std::ofstream(at + "largest").close();
    std::filesystem::resize_file(at + "largest", MUSIC_FILE_LIMIT);
    std::ofstream(at + "too_large").close();
    std::filesystem::resize_file(at + "too_large", MUSIC_FILE_LIMIT + 1);
    std::filesystem::create_directory(at + "folder");
    // A read to the end of /dev/zero would never finish, so the reader has to judge what the link
    // points to before it reads.
    std::filesystem::create_symlink("/dev/zero", at + "endless");
    // Byte 84h is the a umlaut in code page 437, the character set of DOS.
    const std::string lost = " nicht gefunden - das Magazin l\x84uft ohne Musik weiter.\n";
    const std::string unplayable = " ist nicht abspielbar - das Magazin l\x84uft ohne Musik weiter.\n";
    struct Case {
        const char* name;
        std::string notice_tail;
    };
    const Case cases[] = {
        {"missing", lost}, {"folder", lost}, {"endless", lost}, {"empty", unplayable}, {"too_large", unplayable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicFile file = read_music_file(at + c.name);
        EXPECT_EQ(file.notice, "Musikdatei " + at + c.name + c.notice_tail);
        EXPECT_TRUE(file.bytes.empty());
    }
    // The file holds nothing but zeros and still gets no notice: size is judged here, not whether
    // the bytes are a module.
    const MusicFile largest = read_music_file(at + "largest");
    EXPECT_EQ(largest.notice, "");
    EXPECT_EQ(largest.bytes.size(), MUSIC_FILE_LIMIT);
}

}  // namespace

// Reading and writing vemi8.cfg.
#include "launcher/settings.h"

#include <cstdio>

int settings_usable(const SettingsFile& settings)
{
    if (settings.sound_device < '1' || settings.sound_device > '5')
        return 0;
    if (settings.sound_device != '5' && settings.music_piece != '1' && settings.music_piece != '2')
        return 0;
    return 1;
}

int read_settings(const char* path, SettingsFile& settings)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return 0;
    unsigned char bytes[3];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != sizeof bytes)
        return 0;
    SettingsFile read{};
    read.intro_flag = static_cast<char>(bytes[0]);
    read.sound_device = static_cast<char>(bytes[1]);
    read.music_piece = static_cast<char>(bytes[2]);
    if (!settings_usable(read))
        return 0;
    settings = read;
    return 1;
}

int write_settings(const char* path, const SettingsFile& settings)
{
    // A write cut short must never leave a file of fewer than three bytes
    // behind, nor damage the one that was there: the bytes go to a file of
    // their own, which takes the old one's place only once it is complete.
    char temporary[256];
    const int length = std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof temporary)
        return 0;

    std::FILE* file = std::fopen(temporary, "wb");
    if (file == nullptr)
        return 0;
    const char bytes[3] = {settings.intro_flag, settings.sound_device, settings.music_piece};
    const std::size_t written = std::fwrite(bytes, 1, sizeof bytes, file);
    const int flushed = std::fflush(file);
    const int closed = std::fclose(file);
    if (written != sizeof bytes || flushed != 0 || closed != 0 || std::rename(temporary, path) != 0) {
        std::remove(temporary);
        return 0;
    }
    return 1;
}

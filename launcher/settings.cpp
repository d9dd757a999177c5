// Reading and writing vemi8.cfg.
#include "launcher/settings.h"

#include <cstdint>
#include <cstdio>

#include "pc/pc.h"

int settings_usable(const SettingsFile& settings)
{
    if (settings.sound_device < '1' || settings.sound_device > '5') return 0;
    if (settings.sound_device != '5' && settings.music_piece != '1' && settings.music_piece != '2') return 0;
    return 1;
}

int read_settings(const char* path, SettingsFile& settings)
{
    // Only a plain file counts; a FIFO, a device or a directory is missing.
    std::FILE* file = pc_open_data_file(path, UINT64_MAX);
    if (file == nullptr) return 0;
    unsigned char bytes[3];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != sizeof bytes) return 0;
    SettingsFile read{};
    read.intro_flag = static_cast<char>(bytes[0]);
    read.sound_device = static_cast<char>(bytes[1]);
    read.music_piece = static_cast<char>(bytes[2]);
    if (!settings_usable(read)) return 0;
    settings = read;
    return 1;
}

int write_settings(const char* path, const SettingsFile& settings)
{
    // A write cut short must never leave a file of fewer than three bytes
    // behind, nor damage the one that was there, and two runs writing at once
    // must not mix their bytes: the PC writes the file whole or not at all.
    const char bytes[3] = {settings.intro_flag, settings.sound_device, settings.music_piece};
    return pc_write_file_whole(path, bytes, sizeof bytes);
}

// The settings file vemi8.cfg: three bytes, no header, no line end. The order
// in the file (intro flag, device, piece) is not the order of the questions.
#pragma once

struct SettingsFile {
    char intro_flag;    // '1': no intro; any other value: play it
    char sound_device;  // '1' Soundblaster ... '4' Disney Sound Device, '5' kein Sound
    char music_piece;   // '1' vemi8.-3-, '2' vemi8.-4-; no meaning with device '5'
};

// 1 when the settings can be acted on without guessing: a device from '1' to
// '5', and with a sound device a piece of '1' or '2'.
int settings_usable(const SettingsFile& settings);

// 1 when the file holds at least three bytes that are usable; 0 when it is
// missing, short or holds values outside the table, so that the dialogue runs.
int read_settings(const char* path, SettingsFile& settings);

// Writes the three bytes whole or not at all: into a file of its own made
// beside `path` under a fresh name, which then replaces it. 0 when that
// failed; `path` is then as before and no other file is left.
int write_settings(const char* path, const SettingsFile& settings);

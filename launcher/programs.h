// The programs that start.exe runs after the settings, in their order.
#pragma once

#include "launcher/settings.h"

// The music file for a piece: "vemi8.-3-" for '1', "vemi8.-4-" for '2';
// nullptr for any other value, which never reaches a child.
const char* music_file(char music_piece);

// Runs the intro unless it is not wanted, then the menu directly (no sound)
// or the player with the music file and the menu. Returns the exit status of
// the menu or the player: the child's status, or 255 when it could not be
// started (also for settings that are not usable).
int start_programs(const SettingsFile& settings);

// The set-up dialogue on the text console: three questions, a closing note.
#pragma once

#include "launcher/settings.h"

// Reads console characters until one of `accepted` comes and returns it;
// every other character is dropped without output. -1 when the console
// input ends first.
int read_accepted_key(const char* accepted);

// Asks for the sound device, the music piece (not without sound) and the
// intro, then shows the closing note and waits for a key. 1 with all three
// answers in `settings`; 0 when the console input ended before the last
// answer, `settings` then untouched.
int ask_settings(SettingsFile& settings);

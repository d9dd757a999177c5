// The sound library's own chatter kept off the terminal. Without a sound
// card ALSA writes a dozen "ALSA lib ..." lines to stderr while SDL looks for
// a device; the player's one notice says all a reader needs to know.
#pragma once

// Before SDL's audio starts. Harmless where ALSA is not installed.
void quiet_sound_library();

// The intro's keyboard: the BIOS keyboard services and the type-ahead buffer.
#pragma once

// A key as the intro sees it: "" for none, one character, or for an extended
// key (character 00h or E0h) the character followed by the scan code.
struct KeyText {
    char text[3];
    int length;
};

// The next waiting key, used up; never waits.
KeyText key_poll();
// Returns after `seconds` or at a key pressed during the wait. A key that was
// already waiting does not count, and the key that ends the wait stays waiting.
void wait_key_or_seconds(double seconds);

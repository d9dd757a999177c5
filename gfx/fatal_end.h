// How the menu, the reader and this library end on a fault they cannot go
// on from: back in text mode, so that the message can be read, the message
// on the console, exit status 1.
#pragma once

[[noreturn]] void end_in_text_mode(const char* message);

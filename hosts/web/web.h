// Between the PC and the page it runs in (the browser build).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/state.h"

// A program may have published a new picture (called as it waits): the
// page draws it at the browser's next frame.
void web_picture_published();

// Gives the browser the event loop for up to `ms` milliseconds (0: once
// round it); input from the page ends the wait at once.
void web_nap(uint32_t ms);
// Input has come: a nap in progress ends.
void web_wake();

// Ends a print job whose bytes paused for JOB_PAUSE_MS (called at each nap).
void web_print_pause_check();

// Offers `bytes` to the user as a download under `file_name`.
void web_offer_download(const char* file_name, const char* mime_type, const void* bytes, std::size_t size);

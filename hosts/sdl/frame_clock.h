// When the window presents: as soon as a program has published a finished
// picture (it drew and then waited; see pc/video_publish.cpp), not on a clock
// of its own. A thread sleeps on the PC's video generation and posts one SDL
// event when it moves, which wakes the window's event loop; the loop then
// presents at once, or, when it presented less than a display refresh ago,
// at that refresh. Without pictures, input or a note to clear, the loop
// sleeps: an idle window costs nothing.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pc/state.h"

struct PictureWatch {
    PcState* pc = nullptr;
    uint32_t event_type = 0;          // the SDL user event it posts
    std::atomic<bool> posted{false};  // an event is in the queue, not yet taken
    std::atomic<bool> stop{false};
    std::thread thread;
};

// False when SDL has no user event left to register.
bool start_picture_watch(PictureWatch& watch, PcState* pc);
void stop_picture_watch(PictureWatch& watch);
// True for the watch's event; it may post the next one from now on.
bool take_picture_event(PictureWatch& watch, const SDL_Event& e);

struct FrameClock {
    using Clock = std::chrono::steady_clock;
    std::chrono::microseconds refresh{1'000'000 / 60};
    Clock::time_point last_present{};
    bool due = false;  // a picture waits to be presented
};

// The refresh period of the display the window is on (60 Hz when unknown).
void set_refresh_from_display(FrameClock& clock, SDL_Window* window);
// How long the event loop may sleep before presenting: 0 for now, -1 when
// nothing waits.
int ms_until_present(const FrameClock& clock, FrameClock::Clock::time_point now);

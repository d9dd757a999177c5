/*
 * A second thread turns each move of the video generation it sees into an SDL event, and the event
 * loop takes that event and asks how long it may sleep before presenting. The `posted` flag links
 * the two, so that at most one such event is queued however fast pictures come.
 */
#include "hosts/sdl/frame_clock.h"

#include "pc/host.h"

namespace {

// Bounds the watch's sleep so that it sees `stop` without being woken.
constexpr int WATCH_TIMEOUT_MS = 250;

void watch(PictureWatch* w)
{
    uint32_t seen = w->pc->video_generation.load(std::memory_order_acquire);
    while (!w->stop.load()) {
        uint32_t now = host_wait_for_picture(w->pc, seen, WATCH_TIMEOUT_MS);
        // An unchanged number means the wait timed out; going round again tests `stop`.
        if (now == seen) continue;
        seen = now;
        if (w->posted.exchange(true)) continue;  // the loop has not taken the last one yet
        SDL_Event e{};
        e.type = w->event_type;
        // An event that was not queued is never taken, so a flag left set would silence the watch.
        if (SDL_PushEvent(&e) != 1) w->posted.store(false);
    }
}

}  // namespace

bool start_picture_watch(PictureWatch& w, PcState* pc)
{
    Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return false;
    w.pc = pc;
    w.event_type = type;
    w.stop.store(false);
    // Started last, since the thread reads the fields set above; it keeps the address of `w`,
    // which must stay in place until the join.
    w.thread = std::thread(watch, &w);
    return true;
}

void stop_picture_watch(PictureWatch& w)
{
    w.stop.store(true);
    if (w.thread.joinable()) w.thread.join();
}

bool take_picture_event(PictureWatch& w, const SDL_Event& e)
{
    if (w.event_type == 0 || e.type != w.event_type) return false;
    w.posted.store(false);
    return true;
}

void set_refresh_from_display(FrameClock& clock, SDL_Window* window)
{
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        clock.refresh = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
}

int ms_until_present(const FrameClock& clock, FrameClock::Clock::time_point now)
{
    if (!clock.due) return -1;
    auto at = clock.last_present + clock.refresh;
    if (now >= at) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
    // The cast rounds down, so one is added: 16.6 ms left gives 17, and the loop does not wake too
    // early.
    return static_cast<int>(ms) + 1;
}

/*
 * Keeps one timed handler, which event_point calls when the clock shows that its interval has
 * passed.
 */
#include "intro/periodic_event.h"

#include "pc/pc.h"

void periodic_event_set(double interval_seconds, EventHandler handler)
{
    PeriodicEvent& e = intro_screen.event;
    e.interval_ms = interval_seconds > 0 ? static_cast<uint64_t>(interval_seconds * 1000.0) : 0;
    e.handler = handler;
    e.enabled = 0;
}

void periodic_event_enable()
{
    intro_screen.event.enabled = 1;
    intro_screen.event.last_ms = pc_clock_ms();
}

void periodic_event_disable()
{
    intro_screen.event.enabled = 0;
}

void event_point()
{
    PeriodicEvent& e = intro_screen.event;
    if (!e.enabled || e.running || e.handler == nullptr) return;
    uint64_t now = pc_clock_ms();
    if (now - e.last_ms < e.interval_ms) return;
    // Counted from this call, so intervals missed between event points are not made up.
    e.last_ms = now;
    // Keeps an event_point reached inside the handler from calling it again.
    e.running = 1;
    e.handler();
    e.running = 0;
}

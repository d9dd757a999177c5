// Waiting in the browser: the programs poll as they did on DOS, and every
// nap of the PC (an input poll that found nothing, a wait for the retrace, a
// delay) gives the event loop back to the browser through Asyncify, so the
// page stays alive and an idle page costs next to nothing: it wakes for
// input, for the retrace or the deadline the program waits for, and for a
// frame only when there is a new picture. A key or a mouse
// event from the page ends the nap at once, so it reaches the program within
// the same turn of the event loop.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "hosts/web/web.h"
#include "pc/wait.h"

// clang-format off
EM_JS(void, vemi_nap_js, (int ms), {
    Module.vemiNaps = (Module.vemiNaps || 0) + 1;  // what a page at rest costs, for its tests
    if (!Module.vemiNapChannel) {
        // A program resumed in a timer's callback would set its next timer
        // nested in it, and the browser stretches deeply nested timers to
        // 4 ms: the intro's pauses of 2 ms took twice as long. The timer's
        // end resumes the program from a message instead.
        Module.vemiNapChannel = new MessageChannel();
        Module.vemiNapChannel.port1.onmessage = function() {
            var resume = Module.vemiNapResume;
            Module.vemiNapResume = null;
            if (resume) resume();
        };
    }
    Asyncify.handleSleep(function(wake_up) {
        var done = false;
        var finish = function() {
            if (done) return;
            done = true;
            Module.vemiWake = null;
            clearTimeout(timer);
            wake_up();
        };
        var timer = setTimeout(function() {
            Module.vemiNapResume = finish;
            Module.vemiNapChannel.port2.postMessage(0);
        }, ms);
        Module.vemiWake = finish;
    });
});

EM_JS(void, vemi_wake_js, (void), {
    // Not from inside this call: the program resumes once the page's event
    // handler has returned.
    if (Module.vemiWake) Promise.resolve().then(Module.vemiWake);
});
// clang-format on

void web_nap(uint32_t ms)
{
    // A program publishes its picture before it waits, and it waits here.
    web_picture_published();
    web_print_pause_check();
    vemi_nap_js(static_cast<int>(ms));
}

void web_wake()
{
    vemi_wake_js();
}

void wait_for_change(WaitWord word, uint32_t seen, uint64_t us)
{
    if (word.counter->load(std::memory_order_acquire) != seen) return;
    // The longest time-out the browser keeps.
    constexpr uint64_t LONGEST_MS = INT32_MAX;
    web_nap(static_cast<uint32_t>(us == WAIT_WITHOUT_END ? LONGEST_MS : std::min((us + 999) / 1000, LONGEST_MS)));
}

void wake_waiters(std::atomic<uint32_t>&)
{
    web_wake();
}

// The page's turn costs a round of its event loop: an idle page naps
// longer, and a second when the program looked at no clock since its last
// nap (it waits for nothing but input then).
uint32_t idle_nap_us(bool clock_watched)
{
    return clock_watched ? 20'000 : 1'000'000;
}

// How long the menu takes to answer a key, inside the PC: runs the menu of a
// magazine directory on a PC of its own, acting as the host, turns pages with
// Page Down and Page Up, and times each from the key's release (the menu acts
// on the release) to the first change of video memory (the program starts
// drawing) and to the last publication of the turn (the program has drawn the
// whole page and waits; from then on the window may present it). It does not
// see the window: what the reader sees, up to the window's pixels, is measured
// by vemi_window_bench.
//   vemi_key_latency_bench MAGAZINE_DIR [TURNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hosts/shared/runner.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool wait_stable(PcState* pc, double quiet_ms, double timeout_ms)
{
    ScreenCopy copy;
    screen_changed(*pc, copy);
    const Clock::time_point start = Clock::now();
    Clock::time_point changed = start;
    while (ms_since(start) < timeout_ms) {
        if (screen_changed(*pc, copy)) changed = Clock::now();
        if (ms_since(changed) >= quiet_ms) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void press(PcState* pc, uint8_t code)
{
    host_key(pc, code, true, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host_key(pc, code, false, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: vemi_key_latency_bench MAGAZINE_DIR [TURNS]\n");
        return 2;
    }
    const int turns = argc > 2 ? std::max(2, std::atoi(argv[2])) : 40;
    PcState* pc = pc_create_for_test();
    int menu_status = -1;
    std::thread menu([&] {
        const char* args[] = {"vemi8.exe", nullptr};
        menu_status = pc_exec("vemi8.exe", args);
    });

    const Clock::time_point start = Clock::now();
    while (pc->video_mode.load() != 0x101 && ms_since(start) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool ready = wait_stable(pc, 300, 10000);
    press(pc, 57);  // past the title screen
    ready = ready && wait_stable(pc, 300, 10000);
    if (!ready) {
        std::fprintf(stderr, "vemi_key_latency_bench: the menu did not come up\n");
        host_quit(pc, 1);
        menu.join();
        return 1;
    }

    std::vector<double> first_bytes, published;
    for (int i = 0; i < turns; ++i) {
        const uint8_t code = i % 2 == 0 ? 81 : 73;  // Page Down, then Page Up
        host_key(pc, code, true, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ScreenCopy copy;
        screen_changed(*pc, copy);
        uint32_t generation = pc->video_generation.load();
        const Clock::time_point released = Clock::now();
        host_key(pc, code, false, 0);
        double first_byte = -1, last_publish = -1;
        Clock::time_point quiet_since = released;
        // Until nothing was published for 150 ms after the first change.
        while (ms_since(released) < 2000 && (last_publish < 0 || ms_since(quiet_since) < 150)) {
            if (first_byte < 0 && screen_changed(*pc, copy)) first_byte = ms_since(released);
            uint32_t now = pc->video_generation.load();
            if (now != generation) {
                generation = now;
                last_publish = ms_since(released);
                quiet_since = Clock::now();
            }
        }
        first_bytes.push_back(first_byte < 0 ? last_publish : first_byte);
        published.push_back(last_publish);
        wait_stable(pc, 150, 5000);
    }
    press(pc, 1);
    menu.join();

    for (auto* figures : {&first_bytes, &published}) std::sort(figures->begin(), figures->end());
    auto line = [&](const char* what, const std::vector<double>& v) {
        std::printf("key release to %s over %d page turns: median %.2f ms, 95th %.2f ms, max %.2f ms\n", what, turns,
                    v[v.size() / 2], v[v.size() * 95 / 100], v.back());
    };
    line("the first byte in video memory", first_bytes);
    line("the whole page published", published);
    std::printf("menu exit status %d\n", menu_status);
    return 0;
}

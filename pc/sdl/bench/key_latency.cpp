// How long a key takes to reach the screen: runs the menu of a magazine
// directory on a PC of its own, acting as the host, turns pages with Page Down
// and Page Up, and times each from the key's release (the menu acts on the
// release) to the first change of video memory. The window shows a change at
// the next retrace, so what the reader sees is that time plus at most one
// frame of the 70 Hz clock (14.3 ms).
//   vemi_key_latency_bench MAGAZINE_DIR [TURNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pc/headless/runner.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool wait_stable(PcState* pc, double quiet_ms, double timeout_ms) {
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

void press(PcState* pc, uint8_t code) {
    host_key(pc, code, true, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host_key(pc, code, false, 0);
}

}  // namespace

int main(int argc, char** argv) {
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

    std::vector<double> latencies;
    for (int i = 0; i < turns; ++i) {
        const uint8_t code = i % 2 == 0 ? 81 : 73;  // Page Down, then Page Up
        host_key(pc, code, true, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ScreenCopy copy;
        screen_changed(*pc, copy);
        const Clock::time_point released = Clock::now();
        host_key(pc, code, false, 0);
        while (!screen_changed(*pc, copy) && ms_since(released) < 1000) {
        }
        latencies.push_back(ms_since(released));
        wait_stable(pc, 150, 5000);
    }
    press(pc, 1);
    menu.join();

    std::sort(latencies.begin(), latencies.end());
    const double frame_ms = 1000.0 / 70.0;
    std::printf("key to video memory over %d page turns: median %.2f ms, 95th %.2f ms, max %.2f ms\n",
                turns, latencies[latencies.size() / 2], latencies[latencies.size() * 95 / 100],
                latencies.back());
    std::printf("on the screen at the next retrace: at most %.2f ms (one frame is %.2f ms)\n",
                latencies.back() + frame_ms, frame_ms);
    std::printf("menu exit status %d\n", menu_status);
    return 0;
}

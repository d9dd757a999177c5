// The intro's scenes timed on the real clock, one after the other as the
// intro plays them, without a window (the PC publishes to nobody):
//
//   vemi_intro_scene_bench [PACE]
//
// PACE is VEMI_INTRO_PACE's factor (default 1). Scene 2 runs until a key:
// the bench presses one after SQUARE_SECONDS and gives the time a box.
// Scene 4 ends with its wait of 10 s on the PC's clock, not paced; the
// bench names scene 4 without that wait too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "intro/intro_exit.h"
#include "intro/intro_screen.h"
#include "intro/pace.h"
#include "intro/pictures.h"
#include "intro/scenes.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double FINAL_WAIT_S = 10.0;
constexpr int SQUARE_SECONDS = 3;
constexpr uint8_t SPACE = 57;

double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && !pace_scale_from_text(argv[1], &intro_pace_ms_scale)) {
        std::fprintf(stderr, "usage: vemi_intro_scene_bench [PACE], PACE a decimal from 0 to %g\n", PACE_SCALE_MAX);
        return 2;
    }
    PcState* pc = pc_create_for_test();
    intro_screen_reset();
    intro_record_start_mode();
    picture_restore(mark_logo);

    Clock::time_point t = Clock::now();
    scene_title();
    const double title = seconds_since(t);
    t = Clock::now();
    std::thread key([pc] {
        std::this_thread::sleep_for(std::chrono::seconds(SQUARE_SECONDS));
        host_key(pc, SPACE, true, ' ');
        host_key(pc, SPACE, false, 0);
    });
    const uint64_t boxes_before = pace_record.pauses;
    scene_square();
    const double square = seconds_since(t);
    const uint64_t boxes = pace_record.pauses - boxes_before;
    key.join();
    t = Clock::now();
    const uint64_t frames_before = pace_record.pauses;
    scene_stars();
    const double stars = seconds_since(t);
    const uint64_t frames = pace_record.pauses - frames_before;
    t = Clock::now();
    scene_credits();
    const double credits = seconds_since(t);

    std::printf(
        "pace %g: scene 1 %.2f s; scene 2 %.3f ms a box (%llu boxes); scene 3 %.2f s (%llu frames, %.2f ms a "
        "frame); scene 4 %.2f s before its final wait\n",
        intro_pace_ms_scale, title, 1000.0 * square / static_cast<double>(boxes ? boxes : 1),
        static_cast<unsigned long long>(boxes), stars, static_cast<unsigned long long>(frames),
        1000.0 * stars / static_cast<double>(frames ? frames : 1), credits - FINAL_WAIT_S);
    return 0;
}

// The intro's scenes timed on the real clock, one after the other as the
// intro plays them, without a window (the PC publishes to nobody):
//
//   vemi_intro_scene_bench [PACE]
//
// PACE is VEMI_INTRO_PACE's factor (default 1). Scene 1 holds two greeting
// waits of 5 s and scene 4 ends with its wait of 10 s, both on the PC's
// clock and not paced; the bench names scene 4 without that wait too.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "intro/intro_exit.h"
#include "intro/intro_screen.h"
#include "intro/pace.h"
#include "intro/pictures.h"
#include "intro/scenes.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double FINAL_WAIT_S = 10.0;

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
    pc_create_for_test();
    intro_screen_reset();
    intro_record_start_mode();
    picture_restore(mark_logo);

    Clock::time_point t = Clock::now();
    scene_title();
    const double title = seconds_since(t);
    t = Clock::now();
    scene_square();
    const double square = seconds_since(t);
    t = Clock::now();
    scene_stars();
    const double stars = seconds_since(t);
    t = Clock::now();
    scene_credits();
    const double credits = seconds_since(t);

    std::printf("pace %g: scene 1 %.2f s, scene 2 %.2f s, scene 3 %.2f s, scene 4 %.2f s (%.2f s before its final wait)\n",
                intro_pace_ms_scale, title, square, stars, credits, credits - FINAL_WAIT_S);
    return 0;
}

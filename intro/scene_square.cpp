// Scene 2: a square wanders and leaves its trail while DAC entries 100 to
// 200 ramp between red and orange, so the trail, the colour lines and the
// greeting line shimmer. The first key ends it.
#include "intro/keyboard.h"
#include "intro/numeric.h"
#include "intro/pace.h"
#include "intro/periodic_event.h"
#include "intro/scenes.h"
#include "intro/screen.h"

namespace {

// One pass over j; 1 when a key ended it.
int square_pass(int j)
{
    SceneState& s = scene_state;
    s.c = j;
    for (int i = 100; i <= 200; i++) {
        KeyText k = key_poll();
        event_point();
        s.c = nearest(s.c + s.d);
        if (s.c == 50 || s.c == 0) s.d = -s.d;
        scr_set_dac(i, 63, s.c, 0);
        event_point();
        scr_fill_box(s.x, s.y, s.x + 30, s.y + 30, 300 - i);
        event_point();
        s.x += s.dx;
        s.y += s.dy;
        if (s.x <= 1 || s.x >= 289) s.dx = -s.dx;
        if (s.y <= 49 || s.y >= 161) s.dy = -s.dy;
        if (k.length > 0) {
            s.key_seen = 1;
            return 1;
        }
        pace_pause(PACE_SQUARE_STEP_MS);
        event_point();
    }
    return 0;
}

}  // namespace

void scene_square()
{
    SceneState& s = scene_state;
    s.d = 1;
    s.x = 100;
    s.y = 100;
    s.dx = 0.1;
    s.dy = 0.1;
    s.key_seen = 0;
    while (!s.key_seen) {
        for (int j = 1; j <= 50 && !s.key_seen; j++) square_pass(j);
        for (int j = 50; j >= 1 && !s.key_seen; j--) square_pass(j);
    }
    periodic_event_disable();
}

// Scene 3: the yellow band with the three pictures, a star field streaming
// from right to left and a turning polygon of three to six sides. A key,
// noticed once a frame after the star step, skips to scene 4.
#include <cmath>
#include <cstdio>

#include "intro/keyboard.h"
#include "intro/numeric.h"
#include "intro/pace.h"
#include "intro/periodic_event.h"
#include "intro/pictures.h"
#include "intro/random.h"
#include "intro/scenes.h"
#include "intro/screen.h"
#include "intro/turtle.h"

void star_respawn(Star& star)
{
    star.x = 640;
    star.y = floor_int(rnd_next() * 209) + 1;
    star.speed = floor_int(rnd_next() * 15) + 6;
}

// The frame's pause falls here, with the stars (and the polygon) on the
// screen, so that a viewer sees each star between its drawing and its erasure.
int star_field_step()
{
    for (Star& star : scene_state.stars) scr_plot(star.x, star.y, 15);
    event_point();
    pace_pause(PACE_STAR_FRAME_MS);
    for (Star& star : scene_state.stars) {
        scr_plot(star.x, star.y, 0);
        star.x -= star.speed;
        if (star.x <= 2) star_respawn(star);
    }
    event_point();
    return key_poll().length > 0;
}

// One turtle command: its letters followed by a number as number_text writes it.
static void turtle(const char* letters, const char* number)
{
    char command[NUMBER_TEXT_SIZE + 8];
    std::snprintf(command, sizeof command, "%s%s", letters, number);
    turtle_run(command);
}

void draw_polygon(int n, int a, int c, int r, int x0, int y0)
{
    char t1[NUMBER_TEXT_SIZE], t2[NUMBER_TEXT_SIZE];
    number_text(a, t1);
    turtle("ta", t1);
    number_text(x0, t1);
    number_text(y0, t2);
    char command[2 * NUMBER_TEXT_SIZE + 8];
    std::snprintf(command, sizeof command, "bm%s,%s", t1, t2);
    turtle_run(command);
    char tc[NUMBER_TEXT_SIZE], tg[NUMBER_TEXT_SIZE], tr[NUMBER_TEXT_SIZE], tt[NUMBER_TEXT_SIZE];
    number_text(c, tc);
    number_text(r, tr);
    number_text(floor_int(r / 10.0), tt);
    for (int e = 1; e <= n; e++) {
        turtle("c", tc);
        int g = nearest(a + (360.0 / n) * e);
        while (g > 360) g -= 360;
        number_text(g, tg);
        turtle("ta", tg);
        turtle("u", tr);
        turtle("bd", tr);
        turtle("ta0 d", tt);
        turtle("ta", tg);
        turtle("u", tr);
        turtle("ta0 bu", tt);
        turtle("ta", tg);
    }
}

namespace {

// One frame of the polygon; 1 when the star step read a key, and the
// polygon of that frame then stays on the screen.
int polygon_frame(int s, int i)
{
    int yy = nearest(std::floor(70 - 10 * s + 40 * std::sin(i / 20.0)));
    draw_polygon(s, i, 15, i, i + 100, yy);
    event_point();
    if (star_field_step()) return 1;
    draw_polygon(s, i, 0, i, i + 100, yy);
    event_point();
    return 0;
}

}  // namespace

int scene_stars()
{
    scr_set_mode(mode_640x350);
    rnd_seed_from_clock();
    for (Star& star : scene_state.stars) {
        star_respawn(star);
        star.x = floor_int(rnd_next() * 640) + 1;
    }
    scr_fill_box(0, 215, 640, 320, 14);
    draw_picture(LOGO_HEIGHT, 237, 227, 0);
    draw_figure_twice(7, 215);
    draw_picture(EMBLEM_HEIGHT, 287, 264, 0);
    for (int s = 3; s <= 6; s++) {
        for (int i = 1; i <= 100; i++)
            if (polygon_frame(s, i)) return 1;
        for (int i = 100; i >= 1; i--)
            if (polygon_frame(s, i)) return 1;
    }
    return 0;
}

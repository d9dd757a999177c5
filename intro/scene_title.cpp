// Scene 1: 48 colour lines, still black, behind the logo and the emblem, and
// the greeting line in the bottom row that changes every 5 seconds from now.
#include <cstring>

#include "intro/numeric.h"
#include "intro/periodic_event.h"
#include "intro/pictures.h"
#include "intro/random.h"
#include "intro/scenes.h"
#include "intro/screen.h"
#include "intro/texts.h"

SceneState scene_state = {};

void ticker_show_next()
{
    scene_state.ticker_index++;
    if (scene_state.ticker_index >= TICKER_LINES) scene_state.ticker_index = 0;
    const char* line = ticker_lines[scene_state.ticker_index];
    scr_text_colour(101);
    scr_locate(25, nearest(20 - static_cast<double>(std::strlen(line)) / 2));
    scr_print(line);
}

void scene_title()
{
    scr_set_mode(mode_320x200);
    rnd_seed_from_clock();
    scr_clear();
    event_point();
    for (int i = 1; i <= 48; i++) {
        scr_set_dac(i + 101, 0, 0, 0);
        scr_line(0, i, 320, i, i + 101);
        event_point();
    }
    draw_picture(LOGO_HEIGHT, 30, 10, 1);
    picture_restore(mark_emblem);
    draw_picture(EMBLEM_HEIGHT, 210, 1, 1);
    picture_restore(mark_logo);
    scene_state.ticker_index = -1;
    periodic_event_set(5, ticker_show_next);
    ticker_show_next();
    periodic_event_enable();
}

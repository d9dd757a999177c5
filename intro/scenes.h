// The four scenes of the intro and the routines they share.
#pragma once

constexpr int STAR_COUNT = 70;

struct Star {
    double x;      // column
    double y;      // row
    double speed;  // pixels a step
};

struct SceneState {
    int ticker_index;  // the greeting line shown last, -1 before the first
    // The square of scene 2.
    double x, y, dx, dy;
    int c;
    double d;
    int key_seen;
    Star stars[STAR_COUNT];  // star 1 is stars[0]
};

extern SceneState scene_state;

void scene_title();
void scene_square();
// 1 when a key ended the scene, 0 after the last polygon.
int scene_stars();
// Ends with the wait of 10 seconds or a key; intro_main then calls intro_exit.
void scene_credits();
// The whole run, ending the program.
[[noreturn]] void intro_main();

void ticker_show_next();
void star_respawn(Star& star);
// 1 when it read a key (the key is used up).
int star_field_step();
void draw_polygon(int n, int a, int c, int r, int x0, int y0);
void type_text(const char* text, int row, int column, int colour);

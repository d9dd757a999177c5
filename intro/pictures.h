// The three letter-coded pictures (logo, figure, emblem) in one store that is
// read row by row like a tape, with two marks to wind back to. A letter is
// the colour number (letter code - 70); "U" is transparent.
#pragma once

constexpr int PICTURE_ROWS = 174;
constexpr int LOGO_WIDTH = 174;
constexpr int LOGO_HEIGHT = 22;
constexpr int FIGURE_WIDTH = 214;
constexpr int FIGURE_HEIGHT = 105;
constexpr int EMBLEM_WIDTH = 70;
constexpr int EMBLEM_HEIGHT = 47;

enum PictureMark { mark_logo = 0, mark_emblem = LOGO_HEIGHT + FIGURE_HEIGHT };

struct PictureStore {
    const char* const* rows;
    int position;  // the index of the next row to read
};

extern PictureStore picture_store;
// The rows themselves, made by picgen/picgen.py.
extern const char* const picture_rows[PICTURE_ROWS];

// The row at the read position; the position moves on. Past the last row
// it gives an empty row and stays.
const char* picture_read_row();
void picture_restore(PictureMark mark);

void draw_picture(double rows, double x, double y, double colour_offset);
void draw_figure_twice(int x, int y);
void beam_picture(double x, double y);

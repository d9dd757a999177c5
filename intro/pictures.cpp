#include "intro/pictures.h"

#include <cstring>

#include "intro/numeric.h"
#include "intro/periodic_event.h"
#include "intro/screen.h"
#include "intro/spark_beam.h"

PictureStore picture_store = {picture_rows, mark_logo};

namespace {

constexpr char TRANSPARENT = 'U';

int colour_of(char letter)
{
    return static_cast<unsigned char>(letter) - 70;
}

}  // namespace

const char* picture_read_row()
{
    if (picture_store.position >= PICTURE_ROWS) return "";
    return picture_store.rows[picture_store.position++];
}

void picture_restore(PictureMark mark)
{
    picture_store.position = mark;
}

void draw_picture(double rows, double x, double y, double colour_offset)
{
    int n = nearest(rows);
    for (int row = 1; row <= n; row++) {
        const char* line = picture_read_row();
        int length = static_cast<int>(std::strlen(line));
        for (int col = 1; col <= length; col++) {
            char letter = line[col - 1];
            if (letter != TRANSPARENT) scr_plot(x + col, y + row, nearest(colour_of(letter) + colour_offset));
        }
        event_point();
    }
}

// Letter 1 of every row is never drawn. The half-size copy takes the even
// letters, and its odd rows land on a half that nearest settles; the
// mirrored copy puts letter 214 at x = 419 and letter 2 at x = 631.
void draw_figure_twice(int x, int y)
{
    scr_set_dac(7, 0, 0, 0);
    for (int row = 0; row <= FIGURE_HEIGHT - 1; row++) {
        const char* line = picture_read_row();
        int length = static_cast<int>(std::strlen(line));
        for (int col = 2; col <= length; col++) {
            char letter = line[col - 1];
            if (letter == TRANSPARENT) continue;
            if (col % 2 == 0) scr_plot(x + col / 2, y + row / 2.0, colour_of(letter));
            scr_plot(633 - col, y + row, colour_of(letter));
        }
        event_point();
    }
}

// Only the logo's even rows and odd letters are used: each becomes two
// pixels side by side, traced by a two-step beam from (260, 180). Its steps
// take as long as those of the closing lines' beams.
void beam_picture(double x, double y)
{
    for (int row = 1; row <= LOGO_HEIGHT - 1; row += 2) {
        picture_read_row();
        const char* line = picture_read_row();
        int length = static_cast<int>(std::strlen(line));
        for (int col = 1; col <= LOGO_WIDTH - 1 && col <= length; col += 2)
            if (line[col - 1] != TRANSPARENT) spark_beam(260, 180, x + col, y + row, 2, row + 120, 0);
    }
}

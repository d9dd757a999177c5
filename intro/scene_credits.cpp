// Scene 4: the closing lines typed letter by letter, each underlined by a
// spark beam, the logo rebuilt by beams, then 10 seconds or a key. No key
// is taken from the buffer here: keys typed before the wait stay waiting.
#include "intro/keyboard.h"
#include "intro/pace.h"
#include "intro/periodic_event.h"
#include "intro/pictures.h"
#include "intro/scenes.h"
#include "intro/screen.h"
#include "intro/spark_beam.h"
#include "intro/texts.h"

void type_text(const char* text, int row, int column, int colour)
{
    char one[2] = {0, 0};
    for (int p = 1; text[p - 1] != '\0'; p++) {
        colour++;
        if (colour == 200) colour = 100;
        scr_text_colour(colour);
        scr_locate(row + 1, column + p + 1);
        one[0] = text[p - 1];
        scr_print(one);
        pace_pause(PACE_TYPE_LETTER_MS);
        event_point();
    }
}

void scene_credits()
{
    scr_set_mode(mode_320x200);
    scr_clear();
    for (int i = 1; i <= 63; i++) scr_set_dac(100 + i, 63, i, 0);
    for (const ClosingLine& line : closing_lines) {
        type_text(line.text, line.row, 1, line.start_colour);
        spark_beam(260, 180, 12, line.beam_y, line.beam_length, 1, 0);
    }
    picture_restore(mark_logo);
    beam_picture(60, 150);
    wait_key_or_seconds(10);
}

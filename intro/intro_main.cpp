/*
 * Runs the four scenes in order between recording the start mode and restoring it.
 */
#include "intro/intro_exit.h"
#include "intro/intro_screen.h"
#include "intro/pictures.h"
#include "intro/scenes.h"

void intro_main()
{
    intro_screen_reset();
    // Must follow the reset, which puts start_mode back to -1.
    intro_record_start_mode();
    picture_restore(mark_logo);
    scene_title();
    scene_square();
    scene_stars();
    scene_credits();
    intro_exit();
}

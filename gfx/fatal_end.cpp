/*
 * Switches to text mode before printing, since a later switch would wipe the message.
 */
#include "gfx/fatal_end.h"

#include "gfx/video.h"
#include "pc/pc.h"

void end_in_text_mode(const char* message)
{
    set_bios_video_mode(3);
    pc_print(message);
    pc_exit(1);
}

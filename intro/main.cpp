// vemintro.exe: the magazine's intro. VEMI_INTRO_PACE scales the pause of
// each drawing step (0: no pauses; 0.1: a tenth of them; 2: half the speed).
#include <cstdio>
#include <cstdlib>

#include "intro/pace.h"
#include "intro/scenes.h"
#include "pc/pc.h"

int main()
{
    pc_boot();
    if (const char* pace = std::getenv("VEMI_INTRO_PACE")) {
        if (!pace_scale_from_text(pace, &intro_pace_ms_scale))
            std::fprintf(stderr,
                         "vemintro: VEMI_INTRO_PACE=\"%s\" is not a number of 0 or more; "
                         "the intro runs at its own pace (1)\n",
                         pace);
    }
    intro_main();
}

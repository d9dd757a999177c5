// vemintro.exe: the magazine's intro. VEMI_INTRO_PACE scales the pause of
// each drawing step (0: no pauses; 0.1: a tenth of them; 2: half the speed).
#include <cstdlib>

#include "intro/pace.h"
#include "intro/scenes.h"
#include "pc/pc.h"

int main()
{
    pc_boot();
    if (const char* pace = std::getenv("VEMI_INTRO_PACE")) {
        double scale = std::strtod(pace, nullptr);
        intro_pace_ms_scale = scale > 0 ? scale : 0.0;
    }
    intro_main();
}

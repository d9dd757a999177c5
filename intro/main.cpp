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
    // An empty value is the variable unset, as the shells' `VAR= cmd` means it.
    const char* pace = std::getenv("VEMI_INTRO_PACE");
    if (pace != nullptr && pace[0] != '\0' && !pace_scale_from_text(pace, &intro_pace_ms_scale))
        std::fprintf(stderr,
                     "vemintro: VEMI_INTRO_PACE=\"%s\" is not a decimal number from 0 to %g; "
                     "the intro runs at its own pace (1)\n",
                     pace, PACE_SCALE_MAX);
    intro_main();
}

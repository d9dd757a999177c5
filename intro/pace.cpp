#include "intro/pace.h"

#include <cstdint>

#include "pc/pc.h"

double intro_pace_ms_scale = 1.0;
int pace_beam_step_ms = PACE_LINE_BEAM_STEP_MS;

void pace_pause(int ms)
{
    if (!(intro_pace_ms_scale > 0) || ms <= 0) return;
    double scaled = ms * intro_pace_ms_scale + 0.5;
    if (scaled >= 1.0) pc_delay_ms(scaled < 60000.0 ? static_cast<uint32_t>(scaled) : 60000u);
}

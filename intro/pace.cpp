#include "intro/pace.h"

#include <cstdint>
#include <cstdlib>

#include "pc/pc.h"

double intro_pace_ms_scale = 1.0;
PaceRecord pace_record = {};

void pace_pause(int ms)
{
    if (ms <= 0) return;
    pace_record.pauses++;
    pace_record.ms += static_cast<uint64_t>(ms);
    // Negated so that a NaN scale returns here too.
    if (!(intro_pace_ms_scale > 0)) return;
    // Rounds to whole milliseconds: at scale 0.1, 2 ms gives 0.7 and no wait, 16 ms gives 2.1 and
    // waits 2.
    double scaled = ms * intro_pace_ms_scale + 0.5;
    if (scaled >= 1.0) pc_delay_ms(scaled < 60000.0 ? static_cast<uint32_t>(scaled) : 60000u);
}

int pace_scale_from_text(const char* text, double* scale)
{
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t') text++;
    // Digits with at most one decimal point and a digit somewhere: no sign,
    // exponent, hexadecimal, "inf" or "nan", which strtod would all take.
    const char* end = text;
    int digits = 0, points = 0;
    for (; (*end >= '0' && *end <= '9') || *end == '.'; end++) {
        if (*end == '.')
            points++;
        else
            digits++;
    }
    const char* rest = end;
    while (*rest == ' ' || *rest == '\t') rest++;
    if (digits == 0 || points > 1 || *rest != '\0') return 0;
    const double value = std::strtod(text, nullptr);
    if (!(value <= PACE_SCALE_MAX)) return 0;
    *scale = value;
    return 1;
}

// splitmix64: small, fast and uniform enough for sparks and stars.
#include "intro/random.h"

#include "intro/intro_screen.h"
#include "pc/pc.h"

void rnd_seed(uint64_t seed)
{
    intro_screen.rnd_state = seed;
}

void rnd_seed_from_clock()
{
    rnd_seed((static_cast<uint64_t>(pc_ticks_since_midnight()) << 32) ^ pc_clock_ms());
}

double rnd_next()
{
    uint64_t z = (intro_screen.rnd_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits give every double in [0, 1) on a grid of 2^-53.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

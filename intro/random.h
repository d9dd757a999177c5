// Uniform random numbers for the intro's stars and sparks.
#pragma once

#include <cstdint>

void rnd_seed_from_clock();
void rnd_seed(uint64_t seed);
// The next uniform real r with 0 <= r < 1.
double rnd_next();

// The processor's 64-byte vector instructions on bytes (AVX-512 with byte
// permutes), used by the drawing paths that have a version for them; every
// such path has a plain one beside it for other processors and builds.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEMI_WIDE_BYTES_BUILT 1
#define WIDE_BYTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Whether this processor has them and they are not refused.
bool have_wide_bytes();
#endif

// With true the plain paths are taken even where the wide ones could run:
// for tests, which compare the two.
void refuse_wide_bytes(bool refuse);
// Whether the plain paths are taken by that choice (or VEMI_WIDE_BYTES=off).
bool wide_bytes_are_refused();

// The run's own choice, from the environment: VEMI_WIDE_BYTES=off takes the
// plain paths for the whole program (a reader who wants them, the tests'
// run of every program on them); unset, empty or "auto", the wide ones where
// the processor has them. Any other value is named on standard error and
// changes nothing. Called once at the program's start.
void take_wide_bytes_choice();
// Whether this build and this processor have the wide paths at all (false
// where the build has none): a test that compares them with the plain ones
// says that it could not.
bool wide_bytes_here();

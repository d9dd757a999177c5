// What every fuzz target needs: a check that turns a broken promise into a
// finding, and a file of this process that holds the input for loaders that
// take a file name.
#pragma once

#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise of the code under test is a finding like a crash.
#define FUZZ_REQUIRE(condition)                                                                      \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz: %s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

// One file per process (parallel workers must not share it), held in a memfd:
// it has a name the loaders can open (/proc/self/fd/N) but no place on any
// file system, so however the fuzzer ends (a crash, a time-out, libFuzzer's
// own _exit) nothing is left behind.
inline int fuzz_file_descriptor()
{
    static const int fd = memfd_create("vemi_fuzz", MFD_CLOEXEC);
    FUZZ_REQUIRE(fd >= 0);
    return fd;
}

inline const std::string& fuzz_file_path()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(fuzz_file_descriptor());
    return path;
}

inline const char* write_fuzz_file(const uint8_t* data, std::size_t size)
{
    const int fd = fuzz_file_descriptor();
    FUZZ_REQUIRE(ftruncate(fd, 0) == 0);
    for (std::size_t at = 0; at < size;) {
        const ssize_t n = pwrite(fd, data + at, size - at, static_cast<off_t>(at));
        FUZZ_REQUIRE(n > 0);
        at += static_cast<std::size_t>(n);
    }
    return fuzz_file_path().c_str();
}

// Little-endian fields of a parameter prefix; missing bytes read as 0.
inline uint16_t fuzz_word(const uint8_t* data, std::size_t size, std::size_t at)
{
    const uint8_t low = at < size ? data[at] : 0;
    const uint8_t high = at + 1 < size ? data[at + 1] : 0;
    return static_cast<uint16_t>(low | (high << 8));
}

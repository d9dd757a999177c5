// What every fuzz target needs: a check that turns a broken promise into a
// finding, and a file of this process that holds the input for loaders that
// take a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A broken promise of the code under test is a finding like a crash.
#define FUZZ_REQUIRE(condition)                                                        \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "fuzz: %s:%d: %s does not hold\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

// One file per process (parallel workers must not share it), in memory when
// /dev/shm is there.
inline const std::string& fuzz_file_path()
{
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/vemi_fuzz_" + std::to_string(getpid());
    }();
    return path;
}

inline const char* write_fuzz_file(const uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz_file_path();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_REQUIRE(file != nullptr);
    if (size > 0) FUZZ_REQUIRE(std::fwrite(data, 1, size, file) == size);
    FUZZ_REQUIRE(std::fclose(file) == 0);
    return path.c_str();
}

inline void remove_fuzz_file_at_exit()
{
    std::atexit([] { std::remove(fuzz_file_path().c_str()); });
}

// Little-endian fields of a parameter prefix; missing bytes read as 0.
inline uint16_t fuzz_word(const uint8_t* data, std::size_t size, std::size_t at)
{
    const uint8_t low = at < size ? data[at] : 0;
    const uint8_t high = at + 1 < size ? data[at + 1] : 0;
    return static_cast<uint16_t>(low | (high << 8));
}

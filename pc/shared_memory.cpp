// The PC's memory when every program of a run is a process of its own: a
// memfd that every program of the run (and the host) maps, created by the
// first program and attached from the descriptor a parent left in VEMI_PC_FD.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/internal.h"

PcState* create_shared_state(const PcConfig& config, int* fd)
{
    // Not close-on-exec: the programs that pc_exec starts inherit it.
    int memfd = memfd_create("vemi-pc", 0);
    if (memfd < 0 || ftruncate(memfd, sizeof(PcState)) != 0) {
        std::fprintf(stderr, "vemi: cannot create the PC's memory: %s\n", std::strerror(errno));
        std::exit(1);
    }
    void* p = mmap(nullptr, sizeof(PcState), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "vemi: cannot map the PC's memory: %s\n", std::strerror(errno));
        std::exit(1);
    }
    auto* pc = static_cast<PcState*>(p);
    init_state(*pc, config);
    *fd = memfd;
    return pc;
}

// The PC a parent left in VEMI_PC_FD, or nullptr when the variable names none.
PcState* attach_inherited_state(int* fd)
{
    const char* text = std::getenv("VEMI_PC_FD");
    if (text == nullptr || text[0] == '\0') return nullptr;
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 0 || n > 1'000'000) return nullptr;
    int memfd = static_cast<int>(n);
    off_t size = lseek(memfd, 0, SEEK_END);
    if (size < static_cast<off_t>(sizeof(PcState))) return nullptr;
    void* p = mmap(nullptr, sizeof(PcState), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* pc = static_cast<PcState*>(p);
    if (pc->magic != PC_MAGIC || pc->size != sizeof(PcState)) {
        munmap(p, sizeof(PcState));
        return nullptr;
    }
    *fd = memfd;
    return pc;
}

// The PC's record: made fresh, adopted as the PC of this process, and the
// quit check every entry point makes. Where its memory comes from is
// shared_memory.cpp's business (or, with one process for the run and no
// processes at all, single/plain_memory.cpp's). One PC per process.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "pc/internal.h"
#include "pc/notice.h"
#include "pc/testing.h"

namespace {

PcState* g_pc = nullptr;
int g_pc_fd = -1;
std::atomic<bool> g_exiting{false};
int g_parent = 0;  // the program that started this one; 0 for the run's creator
uint32_t g_polls_since_parent_check = 0;

// Behind the parent-death signal that pc_exec gives every child: a program
// whose parent is gone (it now has another) ends with the run it belonged to.
// Looked at every few hundred polls, so a program that polls pays nothing.
void exit_if_orphaned()
{
    if (g_parent == 0 || ++g_polls_since_parent_check < 256) return;
    g_polls_since_parent_check = 0;
    if (getppid() == g_parent) return;
    if (g_exiting.exchange(true)) return;
    std::fflush(nullptr);
    std::exit(1);
}

uint64_t monotonic_us()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void init_irq_lock(pthread_mutex_t* lock)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The page has no other processes, nor threads.
#ifndef VEMI_PC_WITHOUT_PROCESSES
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
#endif
    pthread_mutex_init(lock, &attr);
    pthread_mutexattr_destroy(&attr);
}

void init_bios_data_area(PcState& pc)
{
    uint8_t* bda = pc.bios_data_area;
    bda[0x1A] = 0x1E;  // keyboard head
    bda[0x1C] = 0x1E;  // keyboard tail
    bda[0x49] = 3;     // video mode
    bda[0x4A] = PC_TEXT_COLUMNS;
    bda[0x80] = 0x1E;  // keyboard buffer start
    bda[0x82] = 0x3E;  // keyboard buffer end
    bda[0x84] = PC_TEXT_ROWS - 1;
}

}  // namespace

void init_state(PcState& pc, const PcConfig& config)
{
    std::memset(static_cast<void*>(&pc), 0, sizeof pc);
    new (&pc) PcState{};
    pc.magic = PC_MAGIC;
    pc.size = sizeof(PcState);
    pc.config = config;
    if (pc.config.mode_count > PC_MAX_MODES) pc.config.mode_count = PC_MAX_MODES;
    pc.start_us = monotonic_us();
    init_irq_lock(&pc.irq_lock);
    init_bios_data_area(pc);
    set_bios_mode(pc, 3, false);
    mouse_driver_defaults(pc);
}

void adopt_state(PcState* pc, int fd)
{
    if (g_pc != nullptr) munmap(g_pc, sizeof(PcState));
    if (g_pc_fd >= 0 && g_pc_fd != fd) close(g_pc_fd);
    g_pc = pc;
    g_pc_fd = fd;
    irq_forget();
    idle_forget();
    video_publish_forget();
    vga_forget();
    printer_forget();
    setenv("VEMI_PC_FD", std::to_string(fd).c_str(), 1);
    flush_waiting_notices();  // said before there was a PC to show them
}

PcState* pc_state()
{
    return g_pc;
}

PcState* pc_create_for_test(const PcConfig& config)
{
    int fd = -1;
    PcState* pc = create_shared_state(config, &fd);
    adopt_state(pc, fd);
    return pc;
}

void watch_parent(int parent)
{
    g_parent = parent;
    g_polls_since_parent_check = 0;
}

void exit_if_quit(PcState& pc)
{
    exit_if_orphaned();
    if (pc.quit.load(std::memory_order_relaxed) == 0) return;
    end_program_for_quit(pc.quit_status.load());
}

PcState& pc_attached()
{
    if (g_pc == nullptr) [[unlikely]] {
        std::fprintf(stderr, "vemi: the PC was used before pc_boot()\n");
        std::exit(1);
    }
    return *g_pc;
}

PcState& pc_running()
{
    if (g_pc == nullptr) {
        std::fprintf(stderr, "vemi: the PC was used before pc_boot()\n");
        std::exit(1);
    }
    exit_if_quit(*g_pc);
    return *g_pc;
}

void log_call(PcState& pc, uint8_t vector, const Regs& r)
{
    uint32_t n = pc.call_count.load(std::memory_order_relaxed);
    pc.calls[n % PC_CALL_LOG] = PcCall{vector, r.ax, r.bx, r.cx, r.dx};
    pc.call_count.store(n + 1, std::memory_order_release);
}

// The CPU's interrupt flag. The only interrupt the programs can see is the
// keyboard's (the host delivering a key), so cli/sti are the PC's shared,
// robust mutex `irq_lock`: while a program holds it the host's key waits. A
// program that dies holding it leaves it to the next locker, not locked for
// ever.
#include <cerrno>
#include <ctime>

#include "pc/internal.h"

namespace {

// Set while this process is between pc_cli() and pc_sti().
bool g_cli = false;

void make_consistent(PcState& pc, int rc)
{
    if (rc == EOWNERDEAD) pthread_mutex_consistent(&pc.irq_lock);
}

}  // namespace

void irq_lock(PcState& pc)
{
    make_consistent(pc, pthread_mutex_lock(&pc.irq_lock));
}

void irq_unlock(PcState& pc)
{
    pthread_mutex_unlock(&pc.irq_lock);
}

bool irq_lock_for_host(PcState& pc)
{
    for (;;) {
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_nsec += 50'000'000;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1'000'000'000;
        }
        int rc = pthread_mutex_timedlock(&pc.irq_lock, &deadline);
        if (rc == 0 || rc == EOWNERDEAD) {
            make_consistent(pc, rc);
            return true;
        }
        if (rc != ETIMEDOUT) return false;
        if (pc.quit.load() != 0 || pc.run_ended.load() != 0) return false;
    }
}

bool irq_held_by_program()
{
    return g_cli;
}

void irq_forget()
{
    g_cli = false;
}

void pc_cli()
{
    PcState& pc = pc_running();
    if (g_cli) return;
    irq_lock(pc);
    g_cli = true;
}

void pc_sti()
{
    PcState& pc = pc_running();
    if (!g_cli) return;
    g_cli = false;
    irq_unlock(pc);
}

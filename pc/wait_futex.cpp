// The desktop's waits: futex words in the shared record. Not FUTEX_PRIVATE,
// for the one who wakes is another process of the run.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "pc/wait.h"

namespace {

// std::atomic<uint32_t> is a plain 4-byte word, which static_assert keeps true.
uint32_t* futex_word(const std::atomic<uint32_t>& counter)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&counter));
}

}  // namespace

void wait_for_change(WaitWord word, uint32_t seen, uint64_t us)
{
    const std::atomic<uint32_t>& counter = *word.counter;
    timespec timeout{static_cast<time_t>(us / 1'000'000u), static_cast<long>(us % 1'000'000u) * 1000L};
    syscall(SYS_futex, futex_word(counter), FUTEX_WAIT, seen, us == WAIT_WITHOUT_END ? nullptr : &timeout, nullptr, 0);
}

void wake_waiters(std::atomic<uint32_t>& counter)
{
    syscall(SYS_futex, futex_word(counter), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

uint32_t idle_nap_us(bool)
{
    return 5'000;
}

void file_written(const char*) {}

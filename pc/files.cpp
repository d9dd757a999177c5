// DOS file services that the port adds to the PC: data files are opened only
// when they are plain files (a FIFO would block in open(), a device like
// /dev/zero never ends, a directory reads as garbage), and a file is replaced
// whole or not at all, never through a name someone else put there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "pc/pc.h"
#include "pc/wait.h"

std::FILE* pc_open_data_file(const char* name, uint64_t max_bytes)
{
    if (name == nullptr || name[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    } else if (static_cast<uint64_t>(info.st_size) > max_bytes) {
        error = EFBIG;
    }
    // O_NONBLOCK stays: a regular file reads the same with it, and only a
    // regular file is taken.
    std::FILE* file = error == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        if (error == 0) error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

namespace {

// A name beside `name` that nobody can have prepared: created exclusively,
// so neither a file nor a symlink of that name is ever used.
int create_temporary(const std::string& name, std::string& temporary)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%lx", static_cast<int>(getpid()), counter++,
                      static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(now.tv_sec));
        temporary = name + suffix;
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int pc_write_file_whole(const char* name, const void* bytes, std::size_t size)
{
    if (name == nullptr || name[0] == '\0') return 0;
    std::string temporary;
    int fd = create_temporary(name, temporary);
    if (fd < 0) return 0;
    bool written = write_all(fd, static_cast<const unsigned char*>(bytes), size);
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    // rename() replaces the old file in one step: a reader sees it whole,
    // old or new, and so does every other writer.
    if (!written || rename(temporary.c_str(), name) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    file_written(name);
    return 1;
}

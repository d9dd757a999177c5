// DOS file services that the port adds to the PC: data files are opened only
// when they are plain files (a FIFO would block in open(), a device like
// /dev/zero never ends, a directory reads as garbage), and a file is replaced
// whole or not at all, never through a name someone else put there.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "files/plain_file.h"
#include "pc/internal.h"
#include "pc/pc.h"
#include "pc/wait.h"

std::FILE* pc_open_data_file(const char* name, uint64_t max_bytes)
{
    return open_plain_stream(name, max_bytes);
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

namespace {

// NAME.PID.N.HEX (create_temporary's names) of a process that is gone.
bool dead_temporary_of(const std::string& entry, const std::string& base)
{
    if (entry.size() <= base.size() + 1 || entry.compare(0, base.size(), base) != 0 || entry[base.size()] != '.')
        return false;
    const char* p = entry.c_str() + base.size() + 1;
    char* end = nullptr;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '.') return false;
    p = end + 1;
    std::strtoul(p, &end, 10);
    if (end == p || *end != '.') return false;
    p = end + 1;
    std::strtoul(p, &end, 16);
    if (end == p || *end != '\0') return false;
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

void remove_dead_temporaries(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    while (dirent* entry = readdir(listing)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        if (dead_temporary_of(entry->d_name, base)) unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

int pc_write_file_whole(const char* name, const void* bytes, std::size_t size)
{
    if (name == nullptr || name[0] == '\0') return 0;
    // What a writer of this file that was killed left goes first.
    remove_dead_temporaries(name);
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

bool move_without_replacing(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

int write_file_under_free_name(const std::vector<std::string>& names, const void* bytes, std::size_t size)
{
    if (names.empty()) {
        errno = EEXIST;
        return -1;
    }
    std::string temporary;
    int fd = create_temporary(names.front(), temporary);
    if (fd < 0) return -1;
    bool written = write_all(fd, static_cast<const unsigned char*>(bytes), size);
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    int taken = -1;
    int error = EIO;
    for (std::size_t i = 0; written && i < names.size(); ++i) {
        if (move_without_replacing(temporary, names[i])) {
            taken = static_cast<int>(i);
            break;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    if (taken < 0) {
        unlink(temporary.c_str());
        errno = error;
    }
    return taken;
}

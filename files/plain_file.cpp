/*
 * Opens files and vets them on the open descriptor, so the file that was checked is the one that
 * gets read. The stream and whole-file readers both go through the descriptor opener and pass on
 * its errno, which the last function turns into words.
 */
#include "files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int open_plain_file(const char* path, uint64_t max_bytes)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one. It
    // stays on: a plain file reads the same with it, and only a plain file
    // is kept.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = ENODEV;
    else if (static_cast<uint64_t>(info.st_size) > max_bytes)
        error = EFBIG;
    // The cause waits in a local because close() may change errno.
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* open_plain_stream(const char* path, uint64_t max_bytes)
{
    int fd = open_plain_file(path, max_bytes);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    // A failed fdopen() leaves the descriptor with us to close; on success the stream owns it and
    // fclose() ends both.
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

bool read_plain_file(const std::string& path, uint64_t max_bytes, std::string& contents, int& error)
{
    contents.clear();
    int fd = open_plain_file(path.c_str(), max_bytes);
    if (fd < 0) {
        error = errno;
        return false;
    }
    error = 0;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        // Tested before appending: with a limit of 10 and 8 bytes held, a read of 2 fits, one of 4
        // makes 12 and fails.
        if (contents.size() + static_cast<uint64_t>(n) > max_bytes) {
            error = EFBIG;  // it grew while it was read
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    // A failure midway drops the part already read, so callers get the whole file or an empty
    // string.
    if (error != 0) contents.clear();
    return error == 0;
}

std::string plain_file_problem(int error, uint64_t max_bytes)
{
    switch (error) {
        case EISDIR:
            return "is a directory, not a file";
        case ENODEV:
            return "is not a plain file (a FIFO, a device or a socket)";
        case EFBIG:
            return "is larger than " + std::to_string(max_bytes) + " bytes";
        default:
            return std::strerror(error);
    }
}

// Opening a file that comes from outside the program (settings, lists,
// sources, the data): without waiting, only as a plain file, and
// never read past a limit. A FIFO would hold open() or read() for ever, a
// device or a link to one (/dev/zero) never ends, a directory reads as
// nothing; each of these is a fault that names the file instead.
//
// No open here ever waits for another process, and no read returns more
// than the limit, however the file changes while it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A descriptor of the plain file at `path` (links followed), open for
// reading, or -1 with errno: EISDIR for a directory, ENODEV for anything
// else that is not a plain file (FIFO, device, socket), EFBIG for a file
// larger than `max_bytes`, or what open() said.
int open_plain_file(const char* path, uint64_t max_bytes);

// The same as a stdio stream ("rb").
std::FILE* open_plain_stream(const char* path, uint64_t max_bytes);

// The whole file into `contents`; false with the errno of open_plain_file
// (EFBIG also when the file grew beyond the limit while it was read).
bool read_plain_file(const std::string& path, uint64_t max_bytes, std::string& contents, int& error);

// What the errno of the calls above means, in words to follow the file's
// name: "is a directory, not a file", "is not a plain file", "is larger
// than 65536 bytes", or strerror's text.
std::string plain_file_problem(int error, uint64_t max_bytes);

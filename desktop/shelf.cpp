/*
 * Keeps the list of issues as a small text file and edits it in memory. read_shelf turns lines
 * into entries and sorts them by time; shelve and unshelve change only the vector, and nothing
 * reaches the disk until write_shelf replaces the file. Fields are escaped on writing and
 * unescaped after a line is split, so tabs and line feeds in a name cannot be taken for
 * separators. shelve relies on the vector being newest first when it cuts the list to its limit.
 */
#include "desktop/shelf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "settings/port_language.h"

namespace {

constexpr char FIELD_SEPARATOR = '\t';
constexpr int FIELDS = 4;

std::string escaped(const std::string& field)
{
    std::string out;
    for (char c : field) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Undoes escaped(). A backslash before any other character yields that character, and a lone one
// at the end stays as it is.
std::string unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Splits on raw tabs before unescaping, as a tab belonging to a field is stored as \t. `entry` is
// left untouched when the line is refused.
bool parse_line(const std::string& line, ShelfEntry& entry)
{
    std::string fields[FIELDS];
    int n = 0;
    for (char c : line) {
        if (c == FIELD_SEPARATOR) {
            if (++n == FIELDS) return false;
        } else {
            fields[n] += c;
        }
    }
    // Exactly three tabs are needed. The source may be empty, but the name may not, and the
    // magazine directory must be an absolute path.
    if (n != FIELDS - 1 || fields[0].empty() || fields[2].empty() || fields[2][0] != '/') return false;
    char* end = nullptr;
    const long long when = std::strtoll(fields[3].c_str(), &end, 10);
    // The whole field must be a number: "12x" or an empty field drops the line.
    if (end == fields[3].c_str() || *end != '\0') return false;
    entry = {unescaped(fields[0]), unescaped(fields[1]), unescaped(fields[2]), when};
    return true;
}

}  // namespace

std::string shelf_file(const std::string& data_dir)
{
    return data_dir + "/shelf";
}

bool read_shelf(const std::string& path, std::vector<ShelfEntry>& entries, std::string& problem)
{
    entries.clear();
    // Only a plain file, never waiting on a FIFO, and no more than a shelf can hold.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No shelf yet, or no folder for it (which making the magazine
        // directory then names).
        if (errno == ENOENT || errno == ENOTDIR) return true;
        problem = port_text_with("the shelf %s cannot be read: %s", {path, std::strerror(errno)});
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, so it is the file read below that is judged; the size limit
    // also bounds the buffer.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > SHELF_FILE_LIMIT) {
        close(fd);
        problem = port_text_with("the shelf %s is no plain file of at most 1 MB; move it away", {path});
        return false;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line feed still counts.
        if (end == std::string::npos) end = text.size();
        ShelfEntry entry;
        if (parse_line(text.substr(at, end - at), entry)) entries.push_back(entry);
        at = end + 1;
    }
    // Entries with equal times keep their order in the file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShelfEntry& a, const ShelfEntry& b) { return a.last_read > b.last_read; });
    return true;
}

bool write_shelf(const std::string& path, const std::vector<ShelfEntry>& entries, std::string& problem)
{
    std::string text;
    for (const ShelfEntry& e : entries)
        text += escaped(e.name) + FIELD_SEPARATOR + escaped(e.source) + FIELD_SEPARATOR + escaped(e.magazine_dir)
                + FIELD_SEPARATOR + std::to_string(e.last_read) + "\n";
    // The temporary file lies beside the shelf because rename works only within one file system.
    std::string fresh = path + ".new-XXXXXX";
    const int fd = mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = port_text_with("cannot write the shelf %s: %s", {path, std::strerror(errno)});
        return false;
    }
    // mkostemp creates the file readable by its owner alone.
    bool ok = fchmod(fd, 0644) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data is forced to disk before the rename, so that a crash cannot leave the new name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(fresh.c_str(), path.c_str()) == 0;
    if (!ok) {
        problem = port_text_with("cannot write the shelf %s: %s", {path, std::strerror(errno)});
        unlink(fresh.c_str());
    }
    return ok;
}

// The magazine directory identifies an issue, so its old entry goes first; otherwise a renewed
// issue would clash with its own name. With "A" and "A (2)" taken by others, a new "A" becomes "A
// (3)".
void shelve(std::vector<ShelfEntry>& entries, ShelfEntry entry)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const ShelfEntry& e) { return e.magazine_dir == entry.magazine_dir; }),
                  entries.end());
    const std::string base = entry.name;
    for (int n = 2;; ++n) {
        const bool taken =
            std::any_of(entries.begin(), entries.end(), [&](const ShelfEntry& e) { return e.name == entry.name; });
        if (!taken) break;
        entry.name = base + " (" + std::to_string(n) + ")";
    }
    entries.insert(entries.begin(), entry);
    // The new entry is at the front, so the cut falls on the tail.
    if (entries.size() > SHELF_MAX_ENTRIES) entries.resize(SHELF_MAX_ENTRIES);
}

bool unshelve(std::vector<ShelfEntry>& entries, const std::string& name)
{
    const auto before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const ShelfEntry& e) { return e.name == name; }),
                  entries.end());
    return entries.size() != before;
}

std::string issue_name_of(const std::string& source, bool is_file)
{
    std::string path = source;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (is_file) {
        const std::size_t dot = name.find_last_of('.');
        // Only the last extension goes: "a.tar.gz" gives "a.tar". A leading dot is kept, so ".zip"
        // stays whole.
        if (dot != std::string::npos && dot > 0) name.resize(dot);
    }
    // The path "/" leaves nothing after its slash and gets this fallback.
    return name.empty() ? "vemi8" : name;
}

// The shelf: every issue the reader has opened, with where it came from and
// when it was last read, in $XDG_DATA_HOME/vemi8/shelf. One line an issue:
// name, source, magazine directory and the time of the last reading
// (seconds since 1970), separated by tabs; a tab, a line feed or a
// backslash inside a field is written \t, \n or \\.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShelfEntry {
    std::string name;          // as the issue's folder or archive is called
    std::string source;        // the folder, archive or image it was opened from; "" for the installed issue
    std::string magazine_dir;  // where it runs
    int64_t last_read = 0;
};

// The shelf keeps this many issues; the one read longest ago goes first.
constexpr std::size_t SHELF_MAX_ENTRIES = 100;
constexpr uint64_t SHELF_FILE_LIMIT = 1u << 20;

std::string shelf_file(const std::string& data_dir);

// Reads the shelf, newest reading first. A missing shelf is an empty one;
// false with a message when it cannot be read. Damaged lines are skipped.
bool read_shelf(const std::string& path, std::vector<ShelfEntry>& entries, std::string& problem);

// Writes the whole shelf in one rename, so that it is never seen half written.
bool write_shelf(const std::string& path, const std::vector<ShelfEntry>& entries, std::string& problem);

// The issue from `source` put on the shelf as read now (or its entry
// renewed); an older entry of the same name from elsewhere gets the name
// "NAME (2)" and so on, so that each name stays one issue.
void shelve(std::vector<ShelfEntry>& entries, ShelfEntry entry);

// Takes the issue called `name` off the shelf; false when none is.
bool unshelve(std::vector<ShelfEntry>& entries, const std::string& name);

// The name an issue gets from its folder, archive or image: the last part of
// its path, without the extension of a file.
std::string issue_name_of(const std::string& source, bool is_file);

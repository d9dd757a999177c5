// A directory of a test's own under the system's temporary one, removed with
// everything in it at the end. Its name is made unique by mkdtemp: the test
// programs of several build trees (default, asan, other checkouts) run at
// the same time on one machine, and a fixed name under /tmp would be shared
// between them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class ScratchDir {
public:
    // `tag` starts the directory's name, so that a directory left behind by
    // a killed test tells where it came from.
    explicit ScratchDir(const std::string& tag = "vemi-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // A copy of `source` under its own file name (a program keeps its mode).
    void copy_in(const std::filesystem::path& source) const;
    // The names of the files in the directory, in no particular order.
    std::vector<std::string> names() const;
    // The directory stays, for a look at what a failed test left there.
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// One scratch directory for the whole test program, made at the first call
// and removed when the program ends: for files of fixed names.
const ScratchDir& program_scratch_dir();

// A whole file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Writes `bytes` as the whole file; a file that cannot be written fails the test.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace test_support

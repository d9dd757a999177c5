/*
 * Makes a uniquely named directory in the constructor, resolves the names given to its members
 * against it, and removes the tree in the destructor unless kept_ is set. Member reads and writes
 * go through the two free functions, which work in binary mode so that bytes such as CR LF stay as
 * they are.
 */
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {

ScratchDir::ScratchDir(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    // mkdtemp overwrites the six X in place, so pattern holds the real name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    if (kept_) return;
    // With an error_code the filesystem calls report failures here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    // A test may have made its directory unwritable; it must not stay behind.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const
{
    write_file(path_ / name, bytes);
}

std::string ScratchDir::read(const std::string& name) const
{
    return read_file(path_ / name);
}

bool ScratchDir::exists(const std::string& name) const
{
    return fs::exists(path_ / name);
}

void ScratchDir::copy_in(const fs::path& source) const
{
    fs::copy_file(source, path_ / source.filename(), fs::copy_options::overwrite_existing);
}

std::vector<std::string> ScratchDir::names() const
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path_)) found.push_back(entry.path().filename().string());
    return found;
}

const ScratchDir& program_scratch_dir()
{
    static const ScratchDir dir("vemi-test");
    return dir;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open equals the end iterator at once, giving "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a late write error still shows in good().
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace test_support

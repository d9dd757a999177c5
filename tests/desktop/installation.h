// The magazine installed once for all tests of a test program: `cmake
// --install` of the build into a staging folder (DESTDIR), or, with
// VEMI8_INSTALLED_PREFIX set (the Debian package's test: /usr), the
// magazine installed there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace desktop_test {

struct Installation {
    std::filesystem::path root;    // DESTDIR, or "/" for an installed package
    std::filesystem::path prefix;  // root + prefix
    bool ok = false;
    std::string problem;
};

Installation& installation();

// A program's exit status (-1 when it did not end within five minutes), its
// standard output and then its standard error into `output`; `input` on its
// standard input.
int run(const std::vector<std::string>& argv, std::string* output = nullptr,
        const std::vector<std::string>& environment = {}, const std::string& input = "");

}  // namespace desktop_test

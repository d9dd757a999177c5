// Small magazine text files written by the tests into a temporary directory.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "reader/text_file.h"
#include "tests/support/scratch_dir.h"

// Lines "Zeile 0", "Zeile 1", ... each ended by CR LF.
inline std::string numbered_lines(int count, int first = 0)
{
    std::string text;
    for (int i = first; i < first + count; i++) {
        text += "Zeile " + std::to_string(i) + "\r\n";
    }
    return text;
}

// A contents section of two entries, then the given article sections.
inline std::string magazine_text(const std::string& sections)
{
    return "^3Titel eins\r\nERSTER_1\r\nTitel zwei\r\nZWEITER2\r\n" + sections;
}

inline std::string article_section(const std::string& name, const std::string& lines)
{
    return "\xFE" + name + "\r\n" + lines;
}

class TextFileFixture {
public:
    TextFileFixture()
    {
        path_ = test_support::program_scratch_dir().path() / ("reader_text_" + std::to_string(counter()++) + ".dat");
    }
    ~TextFileFixture()
    {
        close_text_file(text);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TextFileFixture(const TextFileFixture&) = delete;
    TextFileFixture& operator=(const TextFileFixture&) = delete;

    // Writes the bytes and opens them as the reader does.
    TextFile& open(const std::string& bytes)
    {
        close_text_file(text);
        std::ofstream(path_, std::ios::binary) << bytes;
        if (!open_text_file(text, path_.c_str())) {
            throw std::runtime_error("fixture file cannot be opened");
        }
        return text;
    }

    TextFile text{nullptr, 1, -1};

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

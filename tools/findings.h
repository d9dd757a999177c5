// Errors and warnings about an issue's files, each naming its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class Severity { warning, error };

struct Finding {
    Severity severity = Severity::error;
    std::string file;   // as the editor knows it: "vemi8txt.dat", "articles/CHRONIK1.txt"
    std::string where;  // "12", "12:5" or "byte 978"; empty for the whole file
    std::string message;
};

struct Findings {
    std::vector<Finding> list;
    std::vector<std::string> notes;  // what went well, for the editor: sizes, counts

    void error(std::string file, std::string where, std::string message);
    void warning(std::string file, std::string where, std::string message);
    int errors() const;
    int warnings() const;
};

// "file:where: error: message"
std::string format_finding(const Finding& f);

std::string at_line(long line);
std::string at_line_column(long line, long column);
std::string at_byte(uint64_t offset);

}  // namespace tools

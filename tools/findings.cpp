/*
 * Gathers errors and warnings in the order they are reported, counts them on demand and turns each
 * into one line of text.
 */
#include "tools/findings.h"

#include <algorithm>

#include "settings/port_language.h"

namespace tools {

void Findings::error(std::string file, std::string where, std::string message)
{
    list.push_back({Severity::error, std::move(file), std::move(where), std::move(message)});
}

void Findings::warning(std::string file, std::string where, std::string message)
{
    list.push_back({Severity::warning, std::move(file), std::move(where), std::move(message)});
}

int Findings::errors() const
{
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const Finding& f) { return f.severity == Severity::error; }));
}

int Findings::warnings() const
{
    // Severity has two values, so whatever is no error is a warning; a third value would be
    // counted here too.
    return static_cast<int>(list.size()) - errors();
}

std::string format_finding(const Finding& f)
{
    // File "a.txt", place "12:5" gives "a.txt:12:5: error: " and the message; an empty place
    // leaves out its colon.
    std::string s = f.file;
    if (!f.where.empty()) s += ":" + f.where;
    s += ": ";
    s += f.severity == Severity::error ? port_text("error") : port_text("warning");
    s += ": ";
    s += f.message;
    return s;
}

std::string at_line(long line)
{
    return std::to_string(line);
}

std::string at_line_column(long line, long column)
{
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string at_byte(uint64_t offset)
{
    return port_text_with("byte %s", {std::to_string(offset)});
}

}  // namespace tools

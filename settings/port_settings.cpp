/*
 * Finds a setting by trying the environment variable first, then the parsed settings file, then
 * the caller's fallback. port_setting and port_setting_choice share one copy of the file, read at
 * the first lookup and kept for the rest of the process; the variants ending in _in work on a file
 * the caller has read. The choice lookups also compare the word they find with the allowed ones
 * and complain once about a bad one.
 */
#include "settings/port_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

#include "files/plain_file.h"
#include "pc/notice.h"
#include "settings/port_language.h"

namespace {

// More than any settings file needs; a link to /dev/zero or a huge file is
// named instead of being read until memory is gone.
constexpr uint64_t SETTINGS_FILE_LIMIT = 64 * 1024;

std::string trimmed(const std::string& s)
{
    // begin and end close in on a half-open range, so a text of nothing but blanks ends with both
    // equal and gives "".
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(begin, end - begin);
}

bool valid_key(const std::string& key)
{
    if (key.empty()) return false;
    for (char c : key) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'
              || c == '-'))
            return false;
    }
    return true;
}

// "scaling" becomes VEMI_SCALING. The '-' has to change because a shell cannot assign a variable
// with that character in its name.
std::string variable_of(const char* key)
{
    std::string variable = "VEMI_";
    for (const char* p = key; *p != '\0'; ++p)
        variable += *p == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return variable;
}

const PortSettingsFile& settings_file()
{
    static PortSettingsFile file;
    static std::once_flag once;
    // Other threads wait here until the first caller has parsed the file; a later edit on disk is
    // not seen by this process.
    std::call_once(once, [] { file = read_port_settings(port_settings_path()); });
    return file;
}

// Each bad value is named once a process, however often it is asked for.
bool first_complaint(const std::string& about)
{
    static std::mutex lock;
    static std::set<std::string> named;
    std::lock_guard<std::mutex> guard(lock);
    // insert reports true only when the text was not yet in the set.
    return named.insert(about).second;
}

std::string choice_of(const std::string& value, const char* where, const char* key, const char* fallback,
                      std::initializer_list<const char*> choices)
{
    // The comparison is exact, so case matters.
    for (const char* choice : choices)
        if (value == choice) return value;
    // The place is part of the remembered text: the same key is named again if its bad value comes
    // from another line or from the variable.
    if (first_complaint(std::string(where) + key)) {
        std::string list;
        for (const char* choice : choices) list += std::string(list.empty() ? "" : ", ") + choice;
        show_notice(port_text_with("%s: key '%s': '%s' is not one of %s; the default '%s' is used",
                                   {where, key, shown_value(value), list, fallback}));
    }
    return fallback;
}

}  // namespace

PortSettingsFile read_port_settings(const std::string& path)
{
    PortSettingsFile file;
    file.path = path;
    std::string contents;
    int error = 0;
    if (!read_plain_file(path, SETTINGS_FILE_LIMIT, contents, error)) {
        // A missing file is normal and stays silent. After any error the values stay empty, so
        // lookups still reach the environment and the fallback.
        if (error != ENOENT)
            std::fprintf(stderr, "vemi: %s: %s; the defaults are used\n", path.c_str(),
                         plain_file_problem(error, SETTINGS_FILE_LIMIT).c_str());
        return file;
    }
    std::istringstream in(contents);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        std::size_t eq = text.find('=');
        // Without '=' the whole line stands in as the key, which gives the notice something to
        // show.
        std::string key = trimmed(eq == std::string::npos ? text : text.substr(0, eq));
        if (eq == std::string::npos || !valid_key(key)) {
            show_notice(port_text_with("%s:%s: key '%s': expected 'key = value'; the line is ignored",
                                       {path, std::to_string(number), shown_value(key)}));
            continue;
        }
        // Only the first '=' splits, so a value may contain more of them, and a '#' after the
        // value stays part of it. When a key occurs twice, the later line replaces the earlier one
        // and its number.
        file.values[key] = PortSettingLine{trimmed(text.substr(eq + 1)), number};
    }
    return file;
}

std::string shown_value(const std::string& value)
{
    std::string shown;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Tested before each byte is added, so a value that just fits gets no suffix, and a last
        // escape of four characters may run past the limit.
        if (shown.size() >= SHOWN_VALUE_LIMIT) {
            shown += "... (" + std::to_string(value.size()) + " bytes)";
            break;
        }
        const auto c = static_cast<unsigned char>(value[i]);
        // Control characters would act on the terminal, so byte 1Bh is shown as \x1B. Bytes from
        // 80h up pass unchanged, which keeps UTF-8 letters readable.
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string port_settings_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base directory specification
    // asks.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/vemi8/vemi8.conf";
}

std::string port_setting_in(const PortSettingsFile& file, const char* key, const char* fallback)
{
    const char* env = std::getenv(variable_of(key).c_str());
    // An empty variable counts as unset, but an empty value in the file ("key =") is returned as
    // "" and not replaced by the fallback.
    if (env != nullptr && env[0] != '\0') return env;
    auto it = file.values.find(key);
    return it != file.values.end() ? it->second.value : fallback;
}

std::string port_setting_choice_in(const PortSettingsFile& file, const char* key, const char* fallback,
                                   std::initializer_list<const char*> choices)
{
    const std::string variable = variable_of(key);
    const char* env = std::getenv(variable.c_str());
    // The variable's name takes the place of file and line in a complaint. A bad value here gives
    // the fallback at once, without trying the file.
    if (env != nullptr && env[0] != '\0') return choice_of(env, variable.c_str(), key, fallback, choices);
    auto it = file.values.find(key);
    if (it == file.values.end()) return fallback;
    const std::string where = file.path + ":" + std::to_string(it->second.line);
    return choice_of(it->second.value, where.c_str(), key, fallback, choices);
}

std::string port_setting(const char* key, const char* fallback)
{
    return port_setting_in(settings_file(), key, fallback);
}

std::string port_setting_choice(const char* key, const char* fallback, std::initializer_list<const char*> choices)
{
    return port_setting_choice_in(settings_file(), key, fallback, choices);
}

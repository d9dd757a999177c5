/*
 * Answers a lookup from the environment first, then from a map parsed out of the settings file,
 * and last with the caller's fallback. The file is read once per process, at the first lookup the
 * environment does not answer, so later edits to it go unseen until a restart.
 */
#include "pc/port_settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace {

struct SettingsFile {
    std::map<std::string, std::string> values;
};

std::string trimmed(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(begin, end - begin);
}

bool valid_key(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

SettingsFile read_settings_file(const std::string& path) {
    SettingsFile file;
    std::ifstream in(path);
    if (!in) return file;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trimmed(line);
        // Only a leading `#` makes a comment: `paper = a4 # x` gives the value `a4 # x`.
        if (text.empty() || text[0] == '#') continue;
        std::size_t eq = text.find('=');
        std::string key = trimmed(eq == std::string::npos ? text : text.substr(0, eq));
        if (eq == std::string::npos || !valid_key(key)) {
            std::fprintf(stderr, "vemi: %s:%d: key '%s': expected 'key = value'; the line is ignored\n",
                         path.c_str(), number, key.c_str());
            continue;
        }
        // The first `=` splits the line, so a value may contain more of them; a repeated key keeps
        // its last value.
        file.values[key] = trimmed(text.substr(eq + 1));
    }
    return file;
}

const SettingsFile& settings_file() {
    static SettingsFile file;
    static std::once_flag once;
    // Concurrent first lookups wait here until one of them has filled the map, which is only read
    // afterwards.
    std::call_once(once, [] { file = read_settings_file(port_settings_path()); });
    return file;
}

}  // namespace

std::string port_settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, as if unset.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/vemi8/vemi8.conf";
}

std::string port_setting(const char* key, const char* fallback) {
    // `a-b` and `a_b` are separate keys in the file but share the variable VEMI_A_B.
    std::string variable = "VEMI_";
    for (const char* p = key; *p != '\0'; ++p)
        variable += *p == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const char* env = std::getenv(variable.c_str());
    // An empty variable counts as unset, whereas an empty value in the file is returned and hides
    // the fallback.
    if (env != nullptr && env[0] != '\0') return env;
    const auto& values = settings_file().values;
    auto it = values.find(key);
    return it != values.end() ? it->second : fallback;
}

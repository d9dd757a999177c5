#include "settings/port_language.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <libintl.h>
#endif

namespace {

bool names_german(const char* value)
{
    return value != nullptr && value[0] == 'd' && value[1] == 'e'
           && (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == ':' || value[2] == '@');
}

#ifndef __EMSCRIPTEN__
constexpr char DOMAIN[] = "vemi8";

bool holds_catalogue(const std::string& dir)
{
    return access((dir + "/de/LC_MESSAGES/vemi8.mo").c_str(), R_OK) == 0;
}

// The catalogues: beside the executable (the build's magazine directory),
// or where an installation puts them from the executable's place
// (PREFIX/bin, PREFIX/lib/vemi8: PREFIX/share/locale), else beside the
// hosts that VEMI_HOST_DIR names (a program of the build tree that lives
// elsewhere: tests, copies in scratch folders). No path of the build tree
// is compiled in: an installed program never reads from one.
std::string catalogue_dir()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        dir = dir.substr(0, dir.rfind('/') + 1);
        for (const char* place : {"locale", "../share/locale", "../../share/locale"})
            if (holds_catalogue(dir + place)) return dir + place;
    }
    const char* hosts = std::getenv("VEMI_HOST_DIR");
    if (hosts != nullptr && hosts[0] == '/' && holds_catalogue(std::string(hosts) + "/locale"))
        return std::string(hosts) + "/locale";
    return "";
}

void start_translations()
{
    const bool german = port_language_is_german();
    const char* chosen = std::setlocale(LC_MESSAGES, "");
    // A German reader on a system without that locale built still gets
    // German: the catalogue needs only a locale that is not "C".
    if (german && (chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0)) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        setenv("LANGUAGE", "de", 1);
    }
    const std::string catalogues = catalogue_dir();
    if (!catalogues.empty()) bindtextdomain(DOMAIN, catalogues.c_str());
    bind_textdomain_codeset(DOMAIN, "UTF-8");
}
#endif

}  // namespace

bool port_language_is_german()
{
    const char* language = std::getenv("LANGUAGE");
    if (language != nullptr && language[0] != '\0') return names_german(language);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return names_german(value);
    }
    return false;
}

const char* port_text(const char* english)
{
#ifdef __EMSCRIPTEN__
    return english;
#else
    static std::once_flag once;
    std::call_once(once, start_translations);
    return dgettext(DOMAIN, english);
#endif
}

std::string port_text_with(const char* pattern, std::initializer_list<std::string> values)
{
    const std::string text = port_text(pattern);
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

#include "print/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "settings/port_settings.h"

namespace {

bool starts_with(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::string home()
{
    const char* h = std::getenv("HOME");
    return h != nullptr ? h : "";
}

bool is_directory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/Dokumente" as xdg-user-dirs writes it.
std::string documents_from_user_dirs()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config != nullptr && config[0] == '/' ? std::string(config) : home() + "/.config";
    std::ifstream in(base + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (!starts_with(line, "XDG_DOCUMENTS_DIR=")) continue;
        std::string value = line.substr(18);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (starts_with(value, "$HOME")) value = home() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

// mkdir -p
bool make_folder(const std::string& path)
{
    if (is_directory(path)) return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!is_directory(part) && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && is_directory(path));
}

}  // namespace

PrinterChoice parse_printer_choice(const std::string& setting)
{
    PrinterChoice c;
    if (setting.empty() || setting == "pdf") return c;
    if (setting == "none") return {PrinterKind::none, ""};
    if (setting == "text") return {PrinterKind::text, ""};
    if (setting == "cups") return {PrinterKind::cups, ""};
    if (starts_with(setting, "pdf:")) return {PrinterKind::pdf, setting.substr(4)};
    if (starts_with(setting, "text:")) return {PrinterKind::text, setting.substr(5)};
    if (starts_with(setting, "cups:")) return {PrinterKind::cups, setting.substr(5)};
    if (starts_with(setting, "raw:")) return {PrinterKind::raw, setting.substr(4)};
    return {PrinterKind::raw, setting};
}

PrinterChoice chosen_printer()
{
    return parse_printer_choice(port_setting("printer", "pdf"));
}

std::string documents_folder()
{
    const char* env = std::getenv("XDG_DOCUMENTS_DIR");
    if (env != nullptr && env[0] == '/') return env;
    std::string configured = documents_from_user_dirs();
    if (!configured.empty()) return configured;
    if (is_directory(home() + "/Documents")) return home() + "/Documents";
    char* cwd = getcwd(nullptr, 0);
    std::string here = cwd != nullptr ? cwd : ".";
    std::free(cwd);
    return here;
}

int create_job_file(const std::string& folder, long long when, const char* extension, std::string* path)
{
    if (!make_folder(folder)) return -1;
    const auto t = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "vemi8-%Y-%m-%d_%H-%M-%S", &local);
    for (int n = 1; n < 10000; ++n) {
        std::string name = folder + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

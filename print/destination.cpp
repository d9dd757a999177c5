/*
 * Turns the printer setting into a kind and a target, and brings print files into a folder in two
 * stages. create_job_temporary makes the folder, clears out leftovers and opens a fresh temporary
 * file; publish_job_file later moves that file to a dated name. The path of the temporary is what
 * links the two stages, for the folder is taken from it again.
 */
#include "print/destination.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pc/internal.h"
#include "settings/port_settings.h"
#include "settings/user_folders.h"

namespace {

bool starts_with(const std::string& s, const char* prefix)
{
    // With position 0 rfind tries the start of the string only, so a long setting is not searched
    // through.
    return s.rfind(prefix, 0) == 0;
}

bool is_directory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Words without a colon must match whole, then the prefixes are tried, and what is left is a raw
// path: "text" is the text printer, "text:out" the same with folder "out", "textfile" a raw file.
// A queue name is kept as written, without home expansion.
PrinterChoice parse_printer_choice(const std::string& setting)
{
    PrinterChoice c;
    if (setting.empty() || setting == "pdf") return c;
    if (setting == "none") return {PrinterKind::none, ""};
    if (setting == "text") return {PrinterKind::text, ""};
    if (setting == "cups") return {PrinterKind::cups, ""};
    if (starts_with(setting, "pdf:")) return {PrinterKind::pdf, expand_home(setting.substr(4))};
    if (starts_with(setting, "text:")) return {PrinterKind::text, expand_home(setting.substr(5))};
    if (starts_with(setting, "cups:")) return {PrinterKind::cups, setting.substr(5)};
    if (starts_with(setting, "raw:")) return {PrinterKind::raw, expand_home(setting.substr(4))};
    return {PrinterKind::raw, expand_home(setting)};
}

PrinterChoice chosen_printer()
{
    PrinterChoice choice = parse_printer_choice(port_setting("printer", "pdf"));
    // A relative folder or file is the magazine directory's, named whole in
    // the notice of where a print went.
    if (choice.kind != PrinterKind::cups && !choice.target.empty() && choice.target[0] != '/') {
        // getcwd allocates the buffer itself, hence the free. If it fails, the target stays
        // relative.
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) choice.target = std::string(cwd) + "/" + choice.target;
        std::free(cwd);
    }
    return choice;
}

std::string documents_folder()
{
    const std::string desktop = desktop_user_folder("DOCUMENTS");
    if (!desktop.empty()) return desktop;
    const std::string home = home_folder();
    if (is_directory(home + "/Documents")) return home + "/Documents";
    if (is_directory(home)) return home;
    char* cwd = getcwd(nullptr, 0);
    std::string here = cwd != nullptr ? cwd : ".";
    std::free(cwd);
    return here;
}

namespace {

// Exclusive upper bound of the numbers publish_job_file tries: 1 to 9999 for one second's stamp.
constexpr int JOB_NAMES = 10000;

}  // namespace

std::string job_file_name(long long when, int n, const char* extension)
{
    const auto t = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "vemi8-%Y-%m-%d_%H-%M-%S", &local);
    // The first file has no number: n = 1 gives "..._03-30-15.pdf", n = 2 gives
    // "..._03-30-15-2.pdf".
    return stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension;
}

std::string job_file_name(const std::string& folder, long long when, int n, const char* extension)
{
    return folder + "/" + job_file_name(when, n, extension);
}

namespace {

bool process_gone(long pid)
{
    // Signal 0 delivers nothing and only checks the process. ESRCH alone counts as gone: EPERM
    // means it lives under another user. The test for a positive pid keeps out 0 and negative
    // numbers, which kill takes as process groups.
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

int create_job_temporary(const std::string& folder, const char* extension, std::string* temporary)
{
    if (!make_folders(folder)) return -1;
    remove_dead_job_temporaries(folder);
    // Counts on across calls, so two jobs open at once in one process get different names, and a
    // name already taken is not tried again.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            folder + "/" + JOB_TEMPORARY_MARK + std::to_string(getpid()) + "-" + std::to_string(counter++) + extension;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *temporary = name;
            return fd;
        }
        // Only a taken name is worth another attempt; other errors, such as a folder without write
        // permission, would come back each time.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool publish_job_file(const std::string& temporary, long long when, const char* extension, std::string* path)
{
    const std::string folder = temporary.substr(0, temporary.find_last_of('/'));
    for (int n = 1; n < JOB_NAMES; ++n) {
        std::string name = job_file_name(folder, when, n, extension);
        // Trying the move itself, instead of first looking whether the name is free, leaves no gap
        // in which another program could take it.
        if (move_without_replacing(temporary, name)) {
            *path = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void remove_dead_job_temporaries(const std::string& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    const std::size_t mark = std::strlen(JOB_TEMPORARY_MARK);
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, mark, JOB_TEMPORARY_MARK) != 0) continue;
        // atol stops at the dash after the pid: ".vemi8-print-123-0.pdf" gives 123. A name without
        // digits there gives 0, which process_gone refuses, so that file stays.
        if (process_gone(std::atol(name.c_str() + mark))) unlinkat(dirfd(listing), name.c_str(), 0);
    }
    closedir(listing);
}

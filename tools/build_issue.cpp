#include "tools/build_issue.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "magtext/issue_format.h"
#include "pc/pc.h"
#include "settings/port_language.h"
#include "tools/container.h"
#include "tools/issue_text.h"
#include "tools/psf.h"

namespace tools {
namespace fs = std::filesystem;
namespace {

bool write_file(const fs::path& path, const std::vector<uint8_t>& data, Findings& findings)
{
    // Through a file of its own beside the target, made under a fresh name and
    // renamed over it: a failed build leaves no half file, and no name that
    // was there (a symlink left in the magazine directory) is followed.
    errno = 0;
    if (pc_write_file_whole(path.c_str(), data.data(), data.size()) != 1) {
        findings.error(path.string(), "",
                       port_text_with("cannot be written: %s", {std::strerror(errno != 0 ? errno : EIO)}));
        return false;
    }
    return true;
}

// NAME-PID-XXXXXX beside the issue's files.
constexpr char BUILD_FOLDER_MARK[] = ".vemi-issue-build-";

bool make_build_folder(const fs::path& out, fs::path& scratch, Findings& findings)
{
    std::string name = (out / (BUILD_FOLDER_MARK + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) {
        findings.error(out.string(), "", port_text_with("cannot be written: %s", {std::strerror(errno)}));
        return false;
    }
    scratch = name;
    return true;
}

// What a build that was killed left: its folder, when its process is gone.
void remove_dead_build_folders(const fs::path& out)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(out, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(BUILD_FOLDER_MARK, 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        const long pid = std::atol(name.c_str() + sizeof BUILD_FOLDER_MARK - 1);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
}

}  // namespace

namespace {

// Codes as hex separated by blanks: 132 and 225 give "84h E1h". An empty list gives an empty
// string.
std::string code_list(const std::vector<int>& codes)
{
    std::string list;
    for (int c : codes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%02Xh", list.empty() ? "" : " ", c);
        list += buf;
    }
    return list;
}

std::string file_name_of(const std::string& path)
{
    return fs::path(path).filename().string();
}

}  // namespace

bool build_font_file(const std::vector<std::string>& psf_paths, std::vector<uint8_t>& out, Findings& findings)
{
    std::vector<std::string> paths = psf_paths;
    if (paths.empty()) paths.assign(std::begin(DEFAULT_ISSUE_FONTS), std::end(DEFAULT_ISSUE_FONTS));
    std::vector<PsfFont> fonts(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string problem;
        if (!read_psf(paths[i], fonts[i], problem)) {
            findings.error(paths[i], "", problem);
            return false;
        }
        // Each font on its own, so that the one of the wrong size is named.
        Cp437FontSources unused;
        if (!make_cp437_font(std::vector<PsfFont>{fonts[i]}, out, unused, problem)) {
            findings.error(paths[i], "", problem);
            return false;
        }
    }
    Cp437FontSources sources;
    std::string problem;
    if (!make_cp437_font(fonts, out, sources, problem)) {
        findings.error(paths[0], "", problem);
        return false;
    }
    const std::string shown = paths.size() == 1 ? paths[0] : FONT_FILE_NAME;
    if (!sources.stand_ins.empty())
        findings.warning(shown, "",
                         port_text_with("%s characters of code page 437 have no glyph of their own in the fonts and "
                                        "show another character's: %s",
                                        {std::to_string(sources.stand_ins.size()), code_list(sources.stand_ins)}));
    if (!sources.missing.empty())
        findings.warning(shown, "",
                         port_text_with("%s characters of code page 437 have no glyph and stay blank: %s",
                                        {std::to_string(sources.missing.size()), code_list(sources.missing)}));
    std::string from;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (sources.glyphs_from[i] > 0)
            from += (from.empty() ? "" : ", ") + file_name_of(paths[i]) + " " + std::to_string(sources.glyphs_from[i]);
    if (sources.drawn > 0) from += (from.empty() ? "" : ", ") + std::string("drawn ") + std::to_string(sources.drawn);
    findings.notes.push_back(std::string(FONT_FILE_NAME) + ": "
                             + port_text_with("glyphs from %s", {from.empty() ? port_text("no font") : from}));
    return true;
}

bool build_issue(const BuildOptions& options, Findings& findings)
{
    std::vector<uint8_t> text, pictures, font;
    bool ok = build_text_file(options.source, text, findings);
    ok = build_container(options.source, pictures, findings) && ok;
    ok = build_font_file(options.fonts, font, findings) && ok;
    if (!ok) return false;
    std::error_code ec;
    fs::create_directories(options.out, ec);
    // The set is written into a folder of its own beside the old one and
    // only then renamed into place, file by file: a full disk fails before
    // any file is replaced, so the folder holds the old set or the new one,
    // never a mix.
    remove_dead_build_folders(options.out);
    fs::path scratch;
    if (!make_build_folder(options.out, scratch, findings)) return false;
    const std::pair<const char*, const std::vector<uint8_t>*> set[] = {
        {TEXT_FILE_NAME, &text}, {PICTURE_FILE_NAME, &pictures}, {FONT_FILE_NAME, &font}};
    bool written = true;
    for (const auto& [name, data] : set) written = written && write_file(scratch / name, *data, findings);
    for (const auto& [name, data] : set) {
        if (!written) break;
        if (std::rename((scratch / name).c_str(), (options.out / name).c_str()) != 0) {
            findings.error((options.out / name).string(), "",
                           port_text_with("cannot be written: %s", {std::strerror(errno)}));
            written = false;
        }
    }
    fs::remove_all(scratch, ec);
    return written;
}

}  // namespace tools

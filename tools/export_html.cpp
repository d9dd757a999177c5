/*
 * Turns an issue's data files into a web site: export_html checks and reads the issue, write_site
 * fills a scratch folder beside the target, and the result is then renamed into place. The names
 * gathered in `made` become the mark file, from which the next export learns which files it may
 * remove. A new target appears by one rename of the whole folder; an existing one is updated file
 * by file in replace_files. Until that last stage the target is not touched, so an earlier failure
 * leaves it as it was.
 */
#include "tools/export_html.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "files/plain_file.h"
#include "magtext/issue_format.h"
#include "pc/pc.h"
#include "settings/port_language.h"
#include "tools/check_issue.h"
#include "tools/html_pages.h"
#include "tools/issue_reading.h"
#include "tools/pcx.h"
#include "tools/png_io.h"
#include "tools/web_font.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Marks a folder as made by this export, so a later export may replace it;
// behind its first line, the names of the files the export made, one a line.
constexpr const char* EXPORT_MARK = ".vemi-export";
constexpr const char* EXPORT_MARK_HEADER = "made by vemi-issue export-html\n";
// Colours 0 to 63 lose their blue in the menu's opening effect and keep none.
constexpr int COLOURS_WITHOUT_BLUE = 64;

constexpr uint64_t DATA_FILE_LIMIT = 64 * 1024 * 1024;

bool read_bytes(const std::string& path, std::vector<uint8_t>& data)
{
    // The error code stays here: the caller has one message for whatever keeps a file from being
    // read. On failure `data` is left unchanged.
    std::string bytes;
    int error = 0;
    if (!read_plain_file(path, DATA_FILE_LIMIT, bytes, error)) return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool write_file(const fs::path& path, const std::string& text, std::string& problem)
{
    // Made under a fresh name and renamed into place: no name that was there
    // is followed.
    errno = 0;
    if (pc_write_file_whole(path.c_str(), text.data(), text.size()) != 1) {
        // errno was cleared before the call, so a failure that sets none is reported as EIO and
        // not with some older code.
        problem =
            path.string() + ": " + port_text_with("cannot be written: %s", {std::strerror(errno != 0 ? errno : EIO)});
        return false;
    }
    return true;
}

// The background as the menu's title screen shows it: the whole picture at
// the top of video memory, in its own palette.
bool title_picture(const std::vector<uint8_t>& container, IndexedImage& image, std::string& problem)
{
    const PictureSlot& slot = BACKGROUND_PICTURE;
    const PcxDecoded decoded = decode_pcx(container, slot.start, slot.end);
    if (!decoded.ok) {
        problem = std::string(PICTURE_FILE_NAME) + ": "
                  + port_text_with("the background cannot be decoded: %s", {decoded.problem});
        return false;
    }
    image.width = decoded.width;
    image.height = decoded.height;
    // Takes the first width * height bytes and leaves what the decoder may hold beyond them; the
    // buffer must be at least that long.
    image.pixels.assign(decoded.pixels.begin(),
                        decoded.pixels.begin() + static_cast<std::ptrdiff_t>(decoded.width) * decoded.height);
    // These colours keep their blue, unlike the menu's, which write_site takes from the same
    // palette and then changes.
    const Palette6 dac = dac_palette(palette_before(container, slot.end));
    for (std::size_t i = 0; i < dac.size(); ++i) image.palette[i] = screen_level(dac[i]);
    return true;
}

bool write_site(const fs::path& dir, const IssueContent& content, const std::string& issue_name,
                const std::vector<uint8_t>& container, const std::vector<uint8_t>& font, bool pages,
                std::vector<std::string>& made, std::string& problem)
{
    // Every file is put on the list of what the export made.
    auto put = [&made](const fs::path& path, const std::string& text, std::string& why) {
        // The name is listed before the write. That does no harm on failure, as write_site then
        // stops before the mark is written.
        made.push_back(path.filename().string());
        return write_file(path, text, why);
    };
    IndexedImage title;
    if (!title_picture(container, title, problem)) return false;
    // write_png writes this file itself, so its name is listed here and not by `put`.
    made.push_back("titel.png");
    if (!write_png((dir / "titel.png").string(), title, problem)) {
        problem = (dir / "titel.png").string() + ": " + problem;
        return false;
    }

    // An entry is three bytes: red, green, blue. Clearing byte 3 * i + 2 for entries 0 to 63
    // touches bytes 2 to 191 and leaves entries from 64 on whole.
    Palette6 menu = dac_palette(palette_before(container, BACKGROUND_PICTURE.end));
    for (int i = 0; i < COLOURS_WITHOUT_BLUE; ++i) menu[3 * i + 2] = 0;
    const Palette6 reader = dac_palette(palette_before(container, PANEL_PICTURE.end));

    const std::vector<uint8_t> web_font = make_web_font(font.data(), "VemiIssue");
    if (!put(dir / "vemi.css", site_stylesheet(web_font), problem)) return false;
    if (!put(dir / "menu.css", palette_stylesheet(menu, "m", false), problem)) return false;
    if (!put(dir / "reader.css", palette_stylesheet(reader, "r", true), problem)) return false;
    for (const auto& scheme : COLOUR_SCHEMES)
        if (!put(dir / (std::string(scheme.id) + ".css"), scheme_stylesheet(scheme), problem)) return false;
    if (!put(dir / "kontrast.css", contrast_stylesheet(), problem)) return false;

    if (!put(dir / "index.html", index_page(content, issue_name), problem)) return false;
    for (std::size_t a = 0; a < content.articles.size(); ++a) {
        const std::string page = article_page(content, static_cast<int>(a), pages);
        if (!put(dir / article_page_name(content.articles[a].name), page, problem)) return false;
    }
    // Written last, when `made` is complete. The mark does not list itself; replace_files moves it
    // separately and skips it by name.
    std::string mark = EXPORT_MARK_HEADER;
    for (const auto& name : made) mark += name + "\n";
    return write_file(dir / EXPORT_MARK, mark, problem);
}

bool replaceable(const fs::path& out)
{
    std::error_code ec;
    // The status of the path itself counts, not of what a link points to: a symbolic link is no
    // directory here and is refused.
    if (!fs::exists(fs::symlink_status(out, ec))) return true;
    if (!fs::is_directory(fs::symlink_status(out, ec))) return false;
    return fs::is_empty(out, ec) || fs::exists(out / EXPORT_MARK, ec);
}

// .NAME.new-PID-XXXXXX, .NAME.old-PID-XXXXXX: the folders an export works in.
std::string scratch_prefix(const fs::path& out, const char* what)
{
    // For a target "site" and "new" this is ".site.new-". The target must have a file name, or the
    // prefixes of different targets would be alike.
    return "." + out.filename().string() + "." + what + "-";
}

// A fresh folder beside `out`, so that the final rename stays on one file system.
bool make_scratch(const fs::path& out, const char* what, fs::path& scratch, std::string& problem)
{
    std::string pattern =
        (out.parent_path() / (scratch_prefix(out, what) + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's within `pattern`, which afterwards holds the folder's real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem = pattern + ": " + port_text_with("cannot make this folder: %s", {std::strerror(errno)});
        return false;
    }
    scratch = pattern;
    return true;
}

// The files an earlier export listed in its mark; a name that is no plain
// file name of the folder is not taken.
std::set<std::string> earlier_export(const fs::path& target)
{
    std::set<std::string> listed;
    // Without a mark, as in an empty folder, the reads fail and the set stays empty, so nothing
    // counts as made by an export.
    std::ifstream in(target / EXPORT_MARK);
    std::string line;
    std::getline(in, line);  // the mark's own line
    while (std::getline(in, line))
        if (!line.empty() && line != "." && line != ".." && line.find('/') == std::string::npos) listed.insert(line);
    return listed;
}

// Into an earlier export (or an empty folder): each new file renamed over
// its name, what the earlier export made and this one does not removed, the
// editor's own files kept and named.
bool replace_files(const fs::path& scratch, const fs::path& target, const std::vector<std::string>& made,
                   Findings& findings, std::string& problem)
{
    // Read before the new mark is renamed over the old one, which would lose the earlier list.
    const std::set<std::string> listed = earlier_export(target);
    std::error_code ec;
    for (const auto& name : made) {
        fs::rename(scratch / name, target / name, ec);
        if (ec) {
            problem = (target / name).string() + ": " + port_text_with("cannot be written: %s", {ec.message()});
            return false;
        }
    }
    fs::rename(scratch / EXPORT_MARK, target / EXPORT_MARK, ec);
    if (ec) {
        problem = (target / EXPORT_MARK).string() + ": " + port_text_with("cannot be written: %s", {ec.message()});
        return false;
    }
    // All files have been moved out by now, and remove takes a folder only when it is empty.
    fs::remove(scratch, ec);
    const std::set<std::string> now(made.begin(), made.end());
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(target, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == EXPORT_MARK || now.count(name)) continue;
        std::error_code ignored;
        // If the earlier export made A.html and B.html and this one only A.html, B.html goes,
        // while an unlisted notes.txt stays. A listed name that is now a directory stays too, and
        // a link is removed without touching its target.
        if (listed.count(name) && !fs::is_directory(fs::symlink_status(entry.path(), ignored)))
            fs::remove(entry.path(), ignored);
        else
            kept.push_back(name);
    }
    // A directory is read in no fixed order; sorting keeps the notes the same from run to run.
    std::sort(kept.begin(), kept.end());
    for (const auto& name : kept)
        findings.notes.push_back(port_text_with("%s kept: not made by an export", {(target / name).string()}));
    return true;
}

// The working folders of an export that was killed (its process is gone).
void remove_dead_scratch(const fs::path& out)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        for (const char* what : {"new", "old"}) {
            const std::string prefix = scratch_prefix(out, what);
            if (name.rfind(prefix, 0) != 0 || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
            // atol stops at the dash behind the digits: ".site.new-4242-abcdef" gives 4242.
            const long pid = std::atol(name.c_str() + prefix.size());
            // Signal 0 only asks whether the process exists. ESRCH means it does not; other
            // failures, such as EPERM for another user's process, leave the folder alone. The pid
            // must be positive, since 0 and negative values address process groups.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
        }
    }
}

}  // namespace

bool export_html(const std::string& issue_dir, const std::string& out_dir, const std::string& issue_name, bool pages,
                 Findings& findings, std::string& problem)
{
    const IssueFiles files = issue_files_in(issue_dir);
    // errors() counts the whole list, so an error the caller's `findings` already held stops the
    // export as well; warnings do not.
    check_issue(files, findings);
    if (findings.errors() > 0) {
        problem = port_text("the issue has errors; nothing was written");
        return false;
    }
    std::vector<uint8_t> container, font;
    // The size is checked here because make_web_font is given a bare pointer and no length.
    if (!read_bytes(files.pictures, container) || !read_bytes(files.font, font) || font.size() < FONT_FILE_BYTES) {
        problem = port_text("the issue's pictures or font cannot be read");
        return false;
    }
    IssueContent content;
    if (!read_issue_content(files.text, content, problem)) return false;

    const fs::path out = fs::absolute(fs::path(out_dir).lexically_normal()).lexically_normal();
    // "site/" normalises to a path with no file name; its parent path is the folder itself.
    // Without this step the scratch folder would be made inside the target instead of beside it.
    const fs::path target = out.has_filename() ? out : out.parent_path();
    if (!replaceable(target)) {
        problem =
            port_text_with("%s exists and is not an earlier export; give a new or empty folder", {target.string()});
        return false;
    }
    remove_dead_scratch(target);
    fs::path scratch;
    if (!make_scratch(target, "new", scratch, problem)) return false;
    std::error_code ec;
    std::vector<std::string> made;
    if (!write_site(scratch, content, issue_name, container, font, pages, made, problem)) {
        fs::remove_all(scratch, ec);
        return false;
    }
    // mkdtemp makes a folder for its owner alone. A new target is this very folder, so others get
    // the right to read and enter it; an existing target keeps its own rights.
    fs::permissions(scratch,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                        | fs::perms::others_exec,
                    ec);

    if (!fs::exists(fs::symlink_status(target, ec))) {
        fs::rename(scratch, target, ec);
        if (ec) {
            problem = target.string() + ": " + port_text_with("cannot be written: %s", {ec.message()});
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
            return false;
        }
    } else if (!replace_files(scratch, target, made, findings, problem)) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        return false;
    }
    findings.notes.push_back(port_text_with("%s article pages and the contents page in %s",
                                            {std::to_string(content.articles.size()), target.string()}));
    return true;
}

}  // namespace tools

#include "tools/export_html.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "magtext/issue_format.h"
#include "pc/pc.h"
#include "tools/check_issue.h"
#include "tools/html_pages.h"
#include "tools/issue_reading.h"
#include "tools/pcx.h"
#include "tools/png_io.h"
#include "tools/web_font.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Marks a folder as made by this export, so a later export may replace it.
constexpr const char* EXPORT_MARK = ".vemi-export";
// Colours 0 to 63 lose their blue in the menu's opening effect and keep none.
constexpr int COLOURS_WITHOUT_BLUE = 64;

bool read_bytes(const std::string& path, std::vector<uint8_t>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_file(const fs::path& path, const std::string& text, std::string& problem)
{
    // Made under a fresh name and renamed into place: no name that was there
    // is followed.
    if (pc_write_file_whole(path.c_str(), text.data(), text.size()) != 1) {
        problem = path.string() + ": cannot be written (is the disk full?)";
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
        problem = std::string(PICTURE_FILE_NAME) + ": the background cannot be decoded: " + decoded.problem;
        return false;
    }
    image.width = decoded.width;
    image.height = decoded.height;
    image.pixels.assign(decoded.pixels.begin(),
                        decoded.pixels.begin() + static_cast<std::ptrdiff_t>(decoded.width) * decoded.height);
    const Palette6 dac = dac_palette(palette_before(container, slot.end));
    for (std::size_t i = 0; i < dac.size(); ++i) image.palette[i] = screen_level(dac[i]);
    return true;
}

bool write_site(const fs::path& dir, const IssueContent& content, const std::string& issue_name,
                const std::vector<uint8_t>& container, const std::vector<uint8_t>& font, std::string& problem)
{
    IndexedImage title;
    if (!title_picture(container, title, problem)) return false;
    if (!write_png((dir / "titel.png").string(), title, problem)) return false;

    Palette6 menu = dac_palette(palette_before(container, BACKGROUND_PICTURE.end));
    for (int i = 0; i < COLOURS_WITHOUT_BLUE; ++i) menu[3 * i + 2] = 0;
    const Palette6 reader = dac_palette(palette_before(container, PANEL_PICTURE.end));

    const std::vector<uint8_t> web_font = make_web_font(font.data(), "VemiIssue");
    if (!write_file(dir / "vemi.css", site_stylesheet(web_font), problem)) return false;
    if (!write_file(dir / "menu.css", palette_stylesheet(menu, "m", false), problem)) return false;
    if (!write_file(dir / "reader.css", palette_stylesheet(reader, "r", true), problem)) return false;
    for (const auto& scheme : COLOUR_SCHEMES)
        if (!write_file(dir / (std::string(scheme.id) + ".css"), scheme_stylesheet(scheme), problem)) return false;
    if (!write_file(dir / "kontrast.css", contrast_stylesheet(), problem)) return false;

    if (!write_file(dir / "index.html", index_page(content, issue_name), problem)) return false;
    for (std::size_t a = 0; a < content.articles.size(); ++a) {
        const std::string page = article_page(content, static_cast<int>(a));
        if (!write_file(dir / article_page_name(content.articles[a].name), page, problem)) return false;
    }
    return write_file(dir / EXPORT_MARK, "made by vemi-issue export-html\n", problem);
}

bool replaceable(const fs::path& out)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(out, ec))) return true;
    if (!fs::is_directory(fs::symlink_status(out, ec))) return false;
    return fs::is_empty(out, ec) || fs::exists(out / EXPORT_MARK, ec);
}

// A fresh folder beside `out`, so that the final rename stays on one file system.
bool make_scratch(const fs::path& out, const char* what, fs::path& scratch, std::string& problem)
{
    std::string pattern = (out.parent_path() / ("." + out.filename().string() + "." + what + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        problem = out.parent_path().string() + ": cannot make a folder there";
        return false;
    }
    scratch = pattern;
    return true;
}

}  // namespace

bool export_html(const std::string& issue_dir, const std::string& out_dir, const std::string& issue_name,
                 Findings& findings, std::string& problem)
{
    const IssueFiles files = issue_files_in(issue_dir);
    check_issue(files, findings);
    if (findings.errors() > 0) {
        problem = "the issue has errors; nothing was written";
        return false;
    }
    std::vector<uint8_t> container, font;
    if (!read_bytes(files.pictures, container) || !read_bytes(files.font, font) || font.size() < FONT_FILE_BYTES) {
        problem = "the issue's pictures or font cannot be read";
        return false;
    }
    IssueContent content;
    if (!read_issue_content(files.text, content, problem)) return false;

    const fs::path out = fs::absolute(fs::path(out_dir).lexically_normal()).lexically_normal();
    const fs::path target = out.has_filename() ? out : out.parent_path();
    if (!replaceable(target)) {
        problem = target.string() + " exists and is not an earlier export; give a new or empty folder";
        return false;
    }
    fs::path scratch;
    if (!make_scratch(target, "new", scratch, problem)) return false;
    std::error_code ec;
    if (!write_site(scratch, content, issue_name, container, font, problem)) {
        fs::remove_all(scratch, ec);
        return false;
    }
    fs::permissions(scratch,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                        | fs::perms::others_exec,
                    ec);

    // The old site steps aside, the new one takes its name, the old one goes.
    fs::path old;
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!make_scratch(target, "old", old, problem)) {
            fs::remove_all(scratch, ec);
            return false;
        }
        fs::remove(old, ec);
        fs::rename(target, old, ec);
        if (ec) {
            problem = target.string() + ": cannot be replaced: " + ec.message();
            fs::remove_all(scratch, ec);
            return false;
        }
    }
    fs::rename(scratch, target, ec);
    if (ec) {
        problem = target.string() + ": cannot be written: " + ec.message();
        std::error_code ignored;
        if (!old.empty()) fs::rename(old, target, ignored);
        fs::remove_all(scratch, ignored);
        return false;
    }
    if (!old.empty()) fs::remove_all(old, ec);
    findings.notes.push_back(std::to_string(content.articles.size()) + " article pages and the contents page in "
                             + target.string());
    return true;
}

}  // namespace tools

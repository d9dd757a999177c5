/*
 * Builds a small starter issue on disk: a contents list, two articles and the pictures that
 * draw_demo_pictures makes from the font and label. The target folder is checked before anything
 * is written, then the writers run as a chain that stops at the first failure. The failing step
 * leaves its message in `problem`, and the public function then removes what the chain put into
 * the folder.
 */
#include "tools/new_issue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "pc/pc.h"
#include "settings/port_language.h"
#include "tools/draw_raster.h"

namespace tools {
namespace fs = std::filesystem;
namespace {

constexpr int SCREEN_CELLS = 80;

// Spaces that centre `text` (UTF-8) on the 80 cells of a row.
std::string centring(const std::string& text)
{
    // Counts characters, not bytes, so an umlaut of two UTF-8 bytes counts once. "Zum Anfang" has
    // 10, which gives (80 - 10) / 2 = 35 spaces. The maximum with 0 must stay inside the cast: a
    // text wider than the row would otherwise become a huge unsigned length.
    const auto characters = static_cast<int>(utf8_to_u32(text).size());
    return std::string(static_cast<std::size_t>(std::max(0, (SCREEN_CELLS - characters) / 2)), ' ');
}

// The source texts in UTF-8, as an editor writes them; the build turns them
// into code page 437. Each article fits one page of the reader's.
std::string contents_text(const IssueLabel& label)
{
    const std::string number = std::to_string(label.number);
    const std::string start = "Zum Anfang", end = "Ausgabe " + number + " - " + label.name;
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "b" of the next word is one. The articles below split theirs for the same reason.
    return "# Inhalt der Ausgabe " + number + ". Eine Zeile je Eintrag: NAME | Titel\n"
           "# Namen, die mit @ beginnen, sind Zwischen\xC3\xBC" "berschriften ohne Artikel.\n"
           "@1       | ^3" + centring(start) + start + "\n"
           "VORWORT0 | Vorwort\n"
           "ERSTER00 | Der erste Artikel\n"
           "@2       | ^0" + centring(end) + end + "\n";
}

const char* const FOREWORD =
    "\n"
    "^5                                    Vorwort\n"
    "^0                                    =======\n"
    "\n"
    "Hier beginnt eure Ausgabe. Schreibt das Vorwort, wenn alles andere\n"
    "fertig ist: Dann wisst ihr, was drinsteht.\n"
    "\n"
    "Jeder Artikel ist eine Datei in articles/, ihr Name hat genau acht\n"
    "Zeichen. Der Leser zeigt 25 Zeilen auf einer Seite und 80 Zeichen in\n"
    "einer Zeile. \"vemi-issue check\" sagt euch, wo eine Seite ungl\xC3\xBC"
    "cklich\n"
    "bricht.\n";

const char* const FIRST_ARTICLE =
    "\n"
    "^5                               Der erste Artikel\n"
    "^0                               =================\n"
    "\n"
    "^3Farben\n"
    "\n"
    "Ein Dach und eine Ziffer wechseln die Farbe: ^1rot^5, ^2gr\xC3\xBCn^5, ^4blau^5.\n"
    "\n"
    "^3Seiten\n"
    "\n"
    "Eine \xC3\x9C"
    "berschrift geh\xC3\xB6rt nicht in die letzte Zeile einer Seite, ein\n"
    "Kasten nicht \xC3\xBC"
    "ber einen Seitenwechsel.\n";

bool write_text(const fs::path& path, const std::string& text, std::string& problem)
{
    if (pc_write_file_whole(path.c_str(), text.data(), text.size()) != 1) {
        problem = path.string() + ": " + port_text("cannot be written");
        return false;
    }
    return true;
}

bool write_sources(const fs::path& dir, const std::string& font_path, const IssueLabel& label, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(dir / "articles", ec);
    if (ec) {
        problem = (dir / "articles").string() + ": " + port_text_with("cannot be made: %s", {ec.message()});
        return false;
    }
    // Needs the folders made above, since the text files go into them. Each && runs its right side
    // only if the left one succeeded, so `problem` keeps the first failure's message.
    return draw_demo_pictures((dir / "pictures").string(), font_path, label, problem)
           && write_text(dir / "contents.txt", contents_text(label), problem)
           && write_text(dir / "articles" / "VORWORT0.txt", FOREWORD, problem)
           && write_text(dir / "articles" / "ERSTER00.txt", FIRST_ARTICLE, problem);
}

}  // namespace

bool write_new_issue(const std::string& dir, const std::string& font_path, const IssueLabel& label,
                     std::string& problem)
{
    const fs::path target(dir);
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link counts as existing, and a link to
    // a folder is refused as not being one.
    const bool existed = fs::exists(fs::symlink_status(target, ec));
    if (existed && (!fs::is_directory(fs::symlink_status(target, ec)) || !fs::is_empty(target, ec))) {
        problem = port_text_with("%s exists and is not an empty folder; give a new one", {dir});
        return false;
    }
    if (write_sources(target, font_path, label, problem)) return true;
    // What this start wrote goes again; a folder that was there stays.
    for (const char* part : {"contents.txt", "articles", "pictures"}) fs::remove_all(target / part, ec);
    // Runs after the parts are gone, because remove takes a folder only when it is empty.
    if (!existed) fs::remove(target, ec);
    return false;
}

}  // namespace tools

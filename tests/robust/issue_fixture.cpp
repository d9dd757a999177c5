/*
 * Builds a small magazine issue in a scratch directory and runs the programs on it. A test takes
 * or changes an IssueText, lay_out_issue serializes it with bytes() and copies the other files
 * beside it, and only then can a run_ function start a program there. The browse scripts are
 * passed to run_menu or run_reader as their input.
 */
#include "issue_fixture.h"

std::string IssueText::bytes() const
{
    std::string out;
    for (const IssueEntry& e : entries) out += e.title + "\r\n" + e.name + "\r\n";
    for (const IssueArticle& a : articles) {
        // FEh stands in front of an article, straight before its name, so no separator follows the
        // last one here.
        out += "\xFE" + a.name + "\r\n";
        for (const std::string& line : a.lines) out += line + "\r\n";
    }
    // With no articles this byte comes right after the entries' last CR LF.
    if (final_separator) out += "\xFE";
    return out;
}

IssueText small_issue_text()
{
    IssueText text;
    text.entries = {{"^3Erster Artikel", "ARTIKEL1"}, {"@ Zwischentitel", "@1"}, {"Zweiter Artikel", "ARTIKEL2"}};
    IssueArticle first{"ARTIKEL1", {}};
    for (int i = 1; i <= 30; ++i) first.lines.push_back("^2Zeile " + std::to_string(i) + " des ersten Artikels");
    // The empty third line becomes a bare CR LF in bytes().
    IssueArticle second{"ARTIKEL2", {"Kurz.", "^01^5 bleibt^00", "", "Ende", "."}};
    text.articles = {first, second};
    return text;
}

void lay_out_issue(const ScratchDir& dir, const IssueText& text)
{
    dir.write("vemi8txt.dat", text.bytes());
    for (const char* name : {"vemi8.-5-", "vemi8.-6-", "vemi8.exe", "vemi8.-1-"}) dir.copy_in(magazine_path(name));
}

std::string menu_browse_script()
{
    // With small_issue_text the three entries fit on one page of 24 rows, so these page-downs also
    // press past the end of the list.
    return "wait-mode 0x101 10000\n"
           "wait-stable 300 10000\n"
           "key space\n"  // past the title screen
           "wait-stable 300 10000\n"
           "key page-down\nkey page-down\nkey page-down\nkey page-down\nkey page-down\nkey page-down\nkey "
           "page-down\nkey page-down\nkey page-down\nkey page-down\n"
           "wait-stable 200 10000\n"
           "key page-up\n"
           "wait-stable 200 10000\n"
           "key escape\n"
           "wait-mode 3 10000\n";
}

std::string reader_browse_script()
{
    return "wait-mode 0x101 10000\n"
           "wait-stable 300 10000\n"
           "key page-down\nkey page-down\nkey page-down\n"
           "wait-stable 200 10000\n"
           "key page-up\n"
           "wait-stable 200 10000\n"
           "key escape\n"
           "wait-mode 3 10000\n";
}

ProgramRun run_menu(const ScratchDir& dir, const std::string& script, int timeout_ms)
{
    RunOptions options;
    options.script = script;
    options.timeout_ms = timeout_ms;
    return run_program(dir.path(), dir.file("vemi8.exe"), {"vemi8.exe"}, options);
}

ProgramRun run_reader(const ScratchDir& dir, const std::vector<std::string>& arguments, const std::string& script,
                      int timeout_ms)
{
    RunOptions options;
    options.script = script;
    options.timeout_ms = timeout_ms;
    // The program's own name goes first, so the caller's arguments start at argv[1].
    std::vector<std::string> argv{"vemi8.-1-"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_program(dir.path(), dir.file("vemi8.-1-"), argv, options);
}

ProgramRun run_checker(const ScratchDir& dir)
{
    // No script is set, as the checker takes its directory as an argument.
    RunOptions options;
    options.timeout_ms = 30000;
    return run_program(dir.path(), issue_tool_path(), {"vemi-issue", "check", dir.path()}, options);
}

// vemi-issue: builds an issue's data files from its sources and checks them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/issue_unpack.h"
#include "settings/port_language.h"
#include "tools/build_issue.h"
#include "tools/check_issue.h"
#include "tools/draw_pictures.h"
#include "tools/export_html.h"
#include "tools/new_issue.h"
#include "tools/psf.h"

namespace {

// Hands the status back so that a caller can print the text and return in one statement: 2 with
// stderr for a wrong command line, 0 with stdout when help was asked for.
int usage(std::FILE* to, int status)
{
    std::string fonts;
    // Each font ends its own line, which is why the first %s in the text below has no newline
    // behind it.
    for (const char* font : tools::DEFAULT_ISSUE_FONTS) fonts += std::string("                 ") + font + "\n";
    // The whole text is one entry of the catalogue: its columns are laid out
    // in each language as a whole.
    const std::string text = port_text_with(
        "usage: vemi-issue build --source DIR --out DIR [--font PSF]...\n"
        "       vemi-issue check DIR | ARCHIVE | TEXTFILE PICTUREFILE FONTFILE\n"
        "       vemi-issue draw-pictures --out DIR [--font PSF] [--number N] [--name NAME]\n"
        "       vemi-issue export-html [--pages] [--name NAME] ISSUE_DIR|ARCHIVE OUT_DIR\n"
        "       vemi-issue new DIR [--font PSF] [--number N] [--name NAME]\n"
        "\n"
        "build          makes vemi8txt.dat, vemi8.-6- and vemi8.-5- in the --out\n"
        "               directory from the sources: contents.txt, articles/NAME.txt,\n"
        "               pictures/{pointer,background,buttons,panel}.png, and 8x16\n"
        "               console fonts (PSF1 or PSF2, may be gzip-compressed), each\n"
        "               --font one, in order of preference: a character takes the\n"
        "               glyph of the first font that has one of its own; default\n"
        "%s"
        "check          checks the three files of an issue; exit status 0 when they\n"
        "               are sound (warnings allowed), 1 when they hold errors; it\n"
        "               also warns of page breaks a reader stumbles over (a heading\n"
        "               in a page's last row, a box cut by a break, a last page of\n"
        "               one or two lines) and of empty titles; \"^00\" at the end of\n"
        "               the line a warning names says the place is meant\n"
        "draw-pictures  draws the four pictures as PNG files, the title picture with\n"
        "               the issue's --number (default 8) and --name (default VEMI)\n"
        "               (font: the first --font, default %s)\n"
        "export-html    writes the issue as a static web site into OUT_DIR: the\n"
        "               contents page (index.html) and a page per article, in the\n"
        "               issue's colours and font; an issue with errors is refused;\n"
        "               --pages shows each article in the reader's pages of 25 lines;\n"
        "               --name gives the issue's name to the titles and the title\n"
        "               picture's text. A new export into an earlier one replaces\n"
        "               what that made and keeps (and names) every other file\n"
        "new            writes a small issue source into the new folder DIR: contents,\n"
        "               two articles, the pictures (--number, default 1; --name,\n"
        "               default MAG), ready for build and check\n"
        "An issue's files are found whatever the case of their names; an ARCHIVE\n"
        "(ZIP, LHA/LZH, tar, 7z, ...) or a diskette image (.img, .ima) is read\n"
        "from the folder in it that holds an issue.\n"
        "Exit status 2 for a wrong command line.\n",
        {fonts, tools::DEFAULT_CONSOLE_FONT});
    std::fputs(text.c_str(), to);
    return status;
}

// "vemi-issue: " and the message, a line.
void say(std::FILE* to, const std::string& message)
{
    std::fprintf(to, "vemi-issue: %s\n", message.c_str());
}

void print_findings(const tools::Findings& findings)
{
    for (const auto& f : findings.list) std::fprintf(stderr, "%s\n", tools::format_finding(f).c_str());
}

// One set of options for all commands. parse fills it without looking at the command, and the run_
// functions then test which fields they accept. An empty string means that the option was not
// given.
struct Options {
    std::string source, out, number, name;
    std::vector<std::string> fonts;  // as given; none: the defaults
    std::vector<std::string> rest;
    bool pages = false;  // export-html --pages
};

bool parse(int argc, char** argv, Options& o)
{
    // Starts behind the program's name and the command.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Points to the field of an option that holds a single value, where a repeat replaces the
        // value before. --font is left out because its values add up in a list, in the order
        // given.
        std::string* target = a == "--source"   ? &o.source
                              : a == "--out"    ? &o.out
                              : a == "--number" ? &o.number
                              : a == "--name"   ? &o.name
                                                : nullptr;
        if (target || a == "--font") {
            // Without this test the ++i below would step past the last argument.
            if (i + 1 >= argc) {
                say(stderr, port_text_with("%s needs a value", {a}));
                return false;
            }
            // The value is taken as it stands, even with a dash in front: "--out --pages" puts
            // "--pages" into out and leaves the pages flag unset.
            if (target)
                *target = argv[++i];
            else
                o.fonts.push_back(argv[++i]);
        } else if (a == "--pages") {
            o.pages = true;
        } else if (a.size() > 1 && a[0] == '-') {
            say(stderr, port_text_with("unknown option %s", {a}));
            return false;
        } else {
            // A lone "-" and an empty argument also end up here, because the option test above
            // asks for more than one character.
            o.rest.push_back(a);
        }
    }
    return true;
}

int run_build(const Options& o)
{
    // Leftover arguments and options that belong to other commands are refused, not silently
    // ignored.
    if (o.source.empty() || o.out.empty() || !o.rest.empty() || o.pages || !o.number.empty() || !o.name.empty())
        return usage(stderr, 2);
    tools::Findings findings;
    const bool built = tools::build_issue({o.source, o.out, o.fonts}, findings);
    // What was written is checked by the same rules as any issue.
    if (built) tools::check_issue(tools::issue_files_in(o.out), findings, false);
    print_findings(findings);
    // Both are asked because the check can add errors after a build that itself succeeded.
    if (!built || findings.errors() > 0) {
        say(stderr, port_text_with("build failed with %s errors", {std::to_string(findings.errors())}));
        return 1;
    }
    for (const auto& note : findings.notes) std::printf("%s\n", note.c_str());
    say(stdout, port_text_with("issue built in %s (%s warnings)", {o.out, std::to_string(findings.warnings())}));
    return 0;
}

// An issue named by a folder, or by an archive or diskette image, which is
// unpacked into a scratch folder for as long as the command runs.
struct IssueInput {
    // Where the issue is read from: the folder given, or one inside scratch.
    std::string dir;
    // Stays empty when a folder was given, so the destructor removes only what open_issue_input
    // made. Pass the struct by reference: the destructor of a copy would remove the folder while
    // the original still needs it.
    std::string scratch;
    ~IssueInput()
    {
        if (!scratch.empty()) {
            std::error_code ec;
            // With ec a failed removal is ignored; an exception leaving the destructor would end
            // the program.
            std::filesystem::remove_all(scratch, ec);
        }
    }
};

// Sets input.dir to a folder that can be read like any issue folder, unpacking first where needed.
// On false the message is already printed, so callers just return. A source whose kind cannot be
// told is passed on as a folder and its problem text dropped.
bool open_issue_input(const std::string& given, IssueInput& input)
{
    IssueSourceKind kind = IssueSourceKind::folder;
    std::string problem;
    if (!issue_source_kind(given, kind, problem) || kind == IssueSourceKind::folder) {
        input.dir = given;  // a missing folder is named by the check itself
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over in favour of /tmp. mkdtemp requires the six X at the end
    // and writes the final name over them, so the string then holds the real path.
    std::string scratch = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/vemi-issue-XXXXXX";
    if (mkdtemp(scratch.data()) == nullptr) {
        say(stderr, port_text_with("cannot make a scratch folder in %s", {scratch}));
        return false;
    }
    // Set before unpacking, so that the destructor also clears away what a failed unpacking leaves
    // behind.
    input.scratch = scratch;
    input.dir = scratch + "/issue";
    std::string inside;
    if (!unpack_issue(given, kind, input.dir, inside, problem)) {
        std::fprintf(stderr, "vemi-issue: %s\n", problem.c_str());
        return false;
    }
    return true;
}

int run_check(const Options& o)
{
    tools::IssueFiles files;
    if (o.pages || !o.number.empty() || !o.name.empty()) return usage(stderr, 2);
    // Has to live until check_issue is done, since its destructor takes the unpacked files away.
    IssueInput input;
    if (o.rest.size() == 1 && o.source.empty() && o.out.empty()) {
        if (!open_issue_input(o.rest[0], input)) return 1;
        files = tools::issue_files_in(input.dir);
    } else if (o.rest.size() == 3 && o.source.empty() && o.out.empty()) {
        // Three arguments name the text, picture and font files directly; nothing is unpacked, and
        // input stays empty.
        files = {o.rest[0], o.rest[1], o.rest[2]};
    } else {
        return usage(stderr, 2);
    }
    tools::Findings findings;
    tools::check_issue(files, findings);
    print_findings(findings);
    // Only errors decide the status; a result with nothing but warnings still gives 0.
    if (findings.errors() > 0) {
        say(stderr, port_text_with("%s errors, %s warnings",
                                   {std::to_string(findings.errors()), std::to_string(findings.warnings())}));
        return 1;
    }
    say(stdout, port_text_with("sound (%s warnings)", {std::to_string(findings.warnings())}));
    return 0;
}

// --number and --name as the title picture takes them; false for a number
// that is none.
bool issue_label(const Options& o, tools::IssueLabel& label)
{
    // Only what was given is written into label, so the values the caller set beforehand stand as
    // the defaults.
    if (!o.number.empty()) {
        char* end = nullptr;
        const long n = std::strtol(o.number.c_str(), &end, 10);
        // end points to the first character strtol did not take: "8a" stops at the a and "abc" at
        // its start, so both are refused, while "8" reaches the terminating zero.
        if (*end != '\0' || n < 1 || n > tools::MAX_ISSUE_NUMBER) {
            say(stderr,
                port_text_with("--number %s: give 1 to %s", {o.number, std::to_string(tools::MAX_ISSUE_NUMBER)}));
            return false;
        }
        label.number = static_cast<int>(n);
    }
    if (!o.name.empty()) label.name = o.name;
    return true;
}

int run_draw(const Options& o)
{
    if (o.out.empty() || !o.rest.empty() || !o.source.empty() || o.pages) return usage(stderr, 2);
    tools::IssueLabel label;
    // A bad number counts as a wrong command line and gives 2, while a failure to draw gives 1.
    if (!issue_label(o, label)) return 2;
    std::string problem;
    // Further --font options are accepted, but only the first one is used.
    if (!tools::draw_demo_pictures(o.out, o.fonts.empty() ? tools::DEFAULT_CONSOLE_FONT : o.fonts[0], label, problem)) {
        std::fprintf(stderr, "vemi-issue: %s\n", problem.c_str());
        return 1;
    }
    say(stdout, port_text_with("pictures drawn in %s", {o.out}));
    return 0;
}

int run_new(const Options& o)
{
    if (o.rest.size() != 1 || !o.source.empty() || !o.out.empty() || o.pages) return usage(stderr, 2);
    // A new issue has its own defaults; issue_label replaces them where --number or --name was
    // given.
    tools::IssueLabel label{1, "MAG"};
    if (!issue_label(o, label)) return 2;
    std::string problem;
    if (!tools::write_new_issue(o.rest[0], o.fonts.empty() ? tools::DEFAULT_CONSOLE_FONT : o.fonts[0], label,
                                problem)) {
        std::fprintf(stderr, "vemi-issue: %s\n", problem.c_str());
        return 1;
    }
    say(stdout, port_text_with("issue source written in %s; build it with: vemi-issue build --source %s --out DIR",
                               {o.rest[0], o.rest[0]}));
    return 0;
}

int run_export(const Options& o)
{
    // The two arguments are the issue and the output folder, in that order. --name and --pages are
    // allowed here, --number is not.
    if (o.rest.size() != 2 || !o.source.empty() || !o.out.empty() || !o.number.empty()) return usage(stderr, 2);
    tools::Findings findings;
    std::string problem;
    IssueInput input;
    if (!open_issue_input(o.rest[0], input)) return 1;
    const bool exported = tools::export_html(input.dir, o.rest[1], o.name, o.pages, findings, problem);
    // Printed before the result is looked at, so warnings are seen after a successful export too.
    print_findings(findings);
    if (!exported) {
        say(stderr, port_text_with("export failed: %s", {problem}));
        return 1;
    }
    for (const auto& note : findings.notes) std::printf("vemi-issue: %s\n", note.c_str());
    return 0;
}

}  // namespace

int run(int argc, char** argv)
{
    if (argc < 2) return usage(stderr, 2);
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return usage(stdout, 0);
    Options o;
    // Searched before parsing, so --help wins over a wrong option elsewhere on the line, and even
    // where it stands as another option's value. -h means help only in the command's place.
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return usage(stdout, 0);
    // Options are parsed before the command is compared, so with an unknown command a faulty
    // option is the one reported.
    if (!parse(argc, argv, o)) return 2;
    if (command == "build") return run_build(o);
    if (command == "check") return run_check(o);
    if (command == "draw-pictures") return run_draw(o);
    if (command == "export-html") return run_export(o);
    if (command == "new") return run_new(o);
    say(stderr, port_text_with("unknown command '%s'", {command}));
    return usage(stderr, 2);
}

int main(int argc, char** argv)
{
    // The readers turn every fault of a source into a message; should one slip
    // through as an exception, it still ends as one, with status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Catching the exception also guarantees that the stack is unwound, so an IssueInput in
        // use still removes its scratch folder.
        std::fprintf(stderr, "vemi-issue: %s\n", e.what());
        return 1;
    }
}

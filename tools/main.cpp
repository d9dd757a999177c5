// vemi-issue: builds an issue's data files from its sources and checks them.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/build_issue.h"
#include "tools/check_issue.h"
#include "tools/draw_pictures.h"
#include "tools/export_html.h"
#include "tools/psf.h"

namespace {

constexpr const char* usage_text =
    "usage: vemi-issue build --source DIR --out DIR [--font PSF]...\n"
    "       vemi-issue check DIR | TEXTFILE PICTUREFILE FONTFILE\n"
    "       vemi-issue draw-pictures --out DIR [--font PSF]\n"
    "       vemi-issue export-html [--name NAME] ISSUE_DIR OUT_DIR\n"
    "\n"
    "build          makes vemi8txt.dat, vemi8.-6- and vemi8.-5- in the --out\n"
    "               directory from the sources: contents.txt, articles/NAME.txt,\n"
    "               pictures/{pointer,background,buttons,panel}.png, and 8x16\n"
    "               console fonts (PSF1 or PSF2, may be gzip-compressed), each\n"
    "               --font one, in order of preference: a character takes the\n"
    "               glyph of the first font that has one of its own; default\n"
    "%s"
    "check          checks the three files of an issue; exit status 0 when they\n"
    "               are sound (warnings allowed), 1 when they hold errors\n"
    "draw-pictures  draws the demo issue's four pictures as PNG files (font:\n"
    "               the first --font, default %s)\n"
    "export-html    writes the issue as a static web site into OUT_DIR: the\n"
    "               contents page (index.html) and a page per article, in the\n"
    "               issue's colours and font; an issue with errors is refused;\n"
    "               --name gives the issue's name to the titles and the title\n"
    "               picture's text\n"
    "Exit status 2 for a wrong command line.\n";

int usage(std::FILE* to, int status)
{
    std::string fonts;
    for (const char* font : tools::DEFAULT_ISSUE_FONTS) fonts += std::string("                 ") + font + "\n";
    std::fprintf(to, usage_text, fonts.c_str(), tools::DEFAULT_CONSOLE_FONT);
    return status;
}

void print_findings(const tools::Findings& findings)
{
    for (const auto& f : findings.list) std::fprintf(stderr, "%s\n", tools::format_finding(f).c_str());
}

struct Options {
    std::string source, out, name;
    std::vector<std::string> fonts;  // as given; none: the defaults
    std::vector<std::string> rest;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* target = a == "--source" ? &o.source : a == "--out" ? &o.out : a == "--name" ? &o.name : nullptr;
        if (target || a == "--font") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vemi-issue: %s needs a value\n", a.c_str());
                return false;
            }
            if (target)
                *target = argv[++i];
            else
                o.fonts.push_back(argv[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "vemi-issue: unknown option %s\n", a.c_str());
            return false;
        } else {
            o.rest.push_back(a);
        }
    }
    return true;
}

int run_build(const Options& o)
{
    if (o.source.empty() || o.out.empty() || !o.rest.empty()) return usage(stderr, 2);
    tools::Findings findings;
    const bool built = tools::build_issue({o.source, o.out, o.fonts}, findings);
    // What was written is checked by the same rules as any issue.
    if (built) tools::check_issue(tools::issue_files_in(o.out), findings);
    print_findings(findings);
    if (!built || findings.errors() > 0) {
        std::fprintf(stderr, "vemi-issue: build failed with %d errors\n", findings.errors());
        return 1;
    }
    for (const auto& note : findings.notes) std::printf("%s\n", note.c_str());
    std::printf("vemi-issue: issue built in %s (%d warnings)\n", o.out.c_str(), findings.warnings());
    return 0;
}

int run_check(const Options& o)
{
    tools::IssueFiles files;
    if (o.rest.size() == 1 && o.source.empty() && o.out.empty())
        files = tools::issue_files_in(o.rest[0]);
    else if (o.rest.size() == 3 && o.source.empty() && o.out.empty())
        files = {o.rest[0], o.rest[1], o.rest[2]};
    else
        return usage(stderr, 2);
    tools::Findings findings;
    tools::check_issue(files, findings);
    print_findings(findings);
    if (findings.errors() > 0) {
        std::fprintf(stderr, "vemi-issue: %d errors, %d warnings\n", findings.errors(), findings.warnings());
        return 1;
    }
    std::printf("vemi-issue: sound (%d warnings)\n", findings.warnings());
    return 0;
}

int run_draw(const Options& o)
{
    if (o.out.empty() || !o.rest.empty() || !o.source.empty()) return usage(stderr, 2);
    std::string problem;
    if (!tools::draw_demo_pictures(o.out, o.fonts.empty() ? tools::DEFAULT_CONSOLE_FONT : o.fonts[0], problem)) {
        std::fprintf(stderr, "vemi-issue: %s\n", problem.c_str());
        return 1;
    }
    std::printf("vemi-issue: pictures drawn in %s\n", o.out.c_str());
    return 0;
}

int run_export(const Options& o)
{
    if (o.rest.size() != 2 || !o.source.empty() || !o.out.empty()) return usage(stderr, 2);
    tools::Findings findings;
    std::string problem;
    const bool exported = tools::export_html(o.rest[0], o.rest[1], o.name, findings, problem);
    print_findings(findings);
    if (!exported) {
        std::fprintf(stderr, "vemi-issue: export failed: %s\n", problem.c_str());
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
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return usage(stdout, 0);
    if (!parse(argc, argv, o)) return 2;
    if (command == "build") return run_build(o);
    if (command == "check") return run_check(o);
    if (command == "draw-pictures") return run_draw(o);
    if (command == "export-html") return run_export(o);
    std::fprintf(stderr, "vemi-issue: unknown command '%s'\n", command.c_str());
    return usage(stderr, 2);
}

int main(int argc, char** argv)
{
    // The readers turn every fault of a source into a message; should one slip
    // through as an exception, it still ends as one, with status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vemi-issue: %s\n", e.what());
        return 1;
    }
}

// A small issue that a test makes and then breaks: its text file from
// entries and articles, the demo issue's pictures and font, and the real
// programs beside them.
#pragma once

#include <string>
#include <vector>

#include "robust_support.h"

struct IssueEntry {
    std::string title;
    std::string name;
};

struct IssueArticle {
    std::string name;
    std::vector<std::string> lines;
};

struct IssueText {
    std::vector<IssueEntry> entries;
    std::vector<IssueArticle> articles;
    bool final_separator = true;

    // Contents with CR LF, then FEh and each article, then the final FEh.
    std::string bytes() const;
};

// Two articles, ARTIKEL1 of 30 lines and ARTIKEL2 of 5, and a heading entry.
IssueText small_issue_text();

// The data files and programs in `dir`: the text as given, the rest from the
// built magazine.
void lay_out_issue(const ScratchDir& dir, const IssueText& text);

// Scripts that take a program through its run and end it; a program that
// ended at its start makes their first wait time out.
std::string menu_browse_script();
std::string reader_browse_script();

ProgramRun run_menu(const ScratchDir& dir, const std::string& script, int timeout_ms = 30000);
ProgramRun run_reader(const ScratchDir& dir, const std::vector<std::string>& arguments, const std::string& script,
                      int timeout_ms = 30000);
ProgramRun run_checker(const ScratchDir& dir);

// What the window says aloud, decided from the text the screen shows before
// and after a published picture (hosts/shared/screen_lines.h) and the line
// under the pointer: plain functions of the text, so that they can be tried
// without a speech service.
//
// - A page that turns (most of the text changes: the reader's page, the
//   menu's list, a new screen) is said from its first changed line to its
//   last, every line in between, so a line that two pages share is said too.
// - A few lines that change (the console's new lines, a status line) are
//   said alone; a line that grew (a typed answer) says only what it gained;
//   a text screen that scrolled says the lines that came in at the bottom.
// - The line under the pointer is said when it changes and was not said
//   with the page already (the menu's title under the pointer, or the one
//   the cursor keys move to).
// Lines are said without their leading and trailing blanks; blank lines are
// left out.
#pragma once

#include <string>
#include <vector>

struct SpokenScreen {
    std::string text;     // the screen's lines, joined by '\n'
    std::string pointed;  // the line under the pointer, empty for none
};

struct Utterance {
    std::string words;        // lines joined by '\n'
    bool interrupts = false;  // what was being said is stale: stop it first
};

std::vector<Utterance> utterances_between(const SpokenScreen& before, const SpokenScreen& after);

// The whole page from the top, for the key that reads it again; empty when
// the screen shows no text.
std::string page_words(const std::string& text);

// The lines of `text` ('\n' between them).
std::vector<std::string> screen_lines(const std::string& text);
// A line without its leading and trailing blanks.
std::string trimmed_line(const std::string& line);

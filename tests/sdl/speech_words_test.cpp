// What the window says when the screen's text or the line under the pointer
// changes.
#include "hosts/sdl/speech_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares what utterances_between returns for two states of the screen with a table of expected
// speech. A SpokenScreen here is the screen's lines joined by newlines, then the line under the
// pointer, empty when there is none. The loop splits the utterances into words and interrupt flags
// and compares both lists whole, so number and order count too. page_words, which takes one text
// and no earlier state, is checked by itself.
struct Case {
    const char* what;
    SpokenScreen before;
    SpokenScreen after;
    std::vector<std::string> words;  // each utterance's words
    // Runs parallel to `words`: entry i tells whether utterance i cuts off the speech before it.
    std::vector<bool> interrupts;
};

// Changes are not simply judged row by row. When "eins, zwei, drei" becomes "zwei, drei, vier",
// all three rows differ, yet only "vier" is expected. In the page turn, rows 2 to 6 form one
// utterance although "-----" in row 3 stayed the same.
const Case CASES[] = {
    {"the first page: every line, blanks trimmed, blank lines left out",
     {"", ""},
     {"  Titel\n\nerste Zeile  \nzweite", ""},
     {"Titel\nerste Zeile\nzweite"},
     {true}},
    {"a page turn: from the first changed line to the last, a shared line too, the panel not",
     {"Kopf\nalt 1\n-----\nalt 3\nalt 4\nalt 5\nFuss", ""},
     {"Kopf\nneu 1\n-----\nneu 3\nneu 4\nneu 5\nFuss", ""},
     {"neu 1\n-----\nneu 3\nneu 4\nneu 5"},
     {true}},
    {"the same screen says nothing", {"a\nb", "a"}, {"a\nb", "a"}, {}, {}},
    {"a status line that changes alone is said alone, without stopping speech",
     {"Seite 1\nZeile a\nZeile b\nZeile c", ""},
     {"Seite 2\nZeile a\nZeile b\nZeile c", ""},
     {"Seite 2"},
     {false}},
    {"a line that grew says what it gained (a typed answer)",
     {"Frage 1\nFrage 2\nIhre Wahl: ", ""},
     {"Frage 1\nFrage 2\nIhre Wahl: 5", ""},
     {"5"},
     {false}},
    {"a text screen that scrolled says the lines that came in",
     {"eins\nzwei\ndrei", ""},
     {"zwei\ndrei\nvier", ""},
     {"vier"},
     {false}},
    {"the pointer onto another title", {"T1\nT2\nT3", "T1"}, {"T1\nT2\nT3", "T2"}, {"T2"}, {true}},
    {"the pointer off the text, then onto a blank line: nothing", {"T1\n\nT3", "T1"}, {"T1\n\nT3", ""}, {}, {}},
    {"the pointer's line said with the page is not said twice",
     {"A\nB\nC", "B"},
     {"X\nY\nZ", "Y"},
     {"X\nY\nZ"},
     {true}},
    {"a changed line and the pointer on another: both, the second after the first",
     {"Seite 1\nT1\nT2\nT3", "T1"},
     {"Seite 2\nT1\nT2\nT3", "T3"},
     {"Seite 2", "T3"},
     {false, false}},
    {"the screen cleared: nothing to say", {"a\nb", ""}, {"", ""}, {}, {}},
};

TEST(SpeechWords, SaysWhatChanged)
{
    for (const Case& c : CASES) {
        const std::vector<Utterance> said = utterances_between(c.before, c.after);
        std::vector<std::string> words;
        std::vector<bool> interrupts;
        for (const Utterance& u : said) {
            words.push_back(u.words);
            interrupts.push_back(u.interrupts);
        }
        EXPECT_EQ(words, c.words) << c.what;
        EXPECT_EQ(interrupts, c.interrupts) << c.what;
    }
}

TEST(SpeechWords, ThePageAgainIsEveryLineFromTheTop)
{
    // Blanks go at both ends of a line, the empty line is dropped, and the final newline adds no
    // line.
    EXPECT_EQ(page_words("  Kopf\n\n Zeile 1 \nZeile 2\n"), "Kopf\nZeile 1\nZeile 2");
    EXPECT_EQ(page_words(""), "");
}

}  // namespace

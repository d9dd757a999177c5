/*
 * Holds the greeting and closing texts as constant tables, with build-time length checks on the
 * lines whose size the screen layout depends on.
 */
#include "intro/texts.h"

namespace {

constexpr const char line0[] = "Vemi - das ultimative Diskmag !";
constexpr const char line1[] = "        von Kommafuchs         ";
constexpr const char line2[] = "        und Nachtkrabbe        ";
constexpr const char line3[] = "     Der Lesespa\xE1 f\x81r ...      ";
constexpr const char line4[] = "    ...die ganze Familie ;-)   ";
constexpr const char line5[] = "    Mitmachen kann jeder !!    ";
constexpr const char line6[] = "     Viel Spa\xE1 mit dem ...     ";

// scr_print overwrites just the cells it prints, so equal lengths let each greeting erase the one
// before.
static_assert(sizeof line0 == TICKER_LENGTH + 1 && sizeof line1 == TICKER_LENGTH + 1
                  && sizeof line2 == TICKER_LENGTH + 1 && sizeof line3 == TICKER_LENGTH + 1
                  && sizeof line4 == TICKER_LENGTH + 1 && sizeof line5 == TICKER_LENGTH + 1
                  && sizeof line6 == TICKER_LENGTH + 1,
              "every greeting line fills the 31 columns 4 to 34");

constexpr const char closing3[] = "Euch gr\x81\xE1t das";
constexpr const char closing4[] = "Team !";
static_assert(sizeof closing3 == 14 + 1 && sizeof closing4 == 6 + 1,
              "the last two closing lines fit their beams of 120 and 50 pixels");

}  // namespace

const char* const ticker_lines[TICKER_LINES] = {line0, line1, line2, line3, line4, line5, line6};

// beam_y is 8 * (row + 1): row 4 shows in text row 5, pixel rows 32 to 39, and its beam runs at
// 40. beam_length covers 8 pixels a character: 32 characters need 256 and get 260.
const ClosingLine closing_lines[CLOSING_LINES] = {
    {"Das war das VemiIntro !", 1, 120, 16, 187},
    {"Es ist wie der Rabenstolzexpress", 4, 130, 40, 260},
    {"Freeware !", 6, 140, 56, 80},
    {closing3, 10, 120, 88, 120},
    {closing4, 13, 140, 112, 50},
};

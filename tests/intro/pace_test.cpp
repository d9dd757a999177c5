#include "intro/pace.h"

#include <cmath>

#include "intro/spark_beam.h"
#include "intro/texts.h"
#include "intro_fixture.h"

using IntroPaceTest = IntroTest;

// The logo's rebuild is the slowest drawing of the intro: its steps pause as
// long as the closing lines' beam steps, and all of it longer than any line.
TEST_F(IntroPaceTest, LogoRebuildPausesAtLeastAsLongPerStepAsTheClosingBeams)
{
    open(mode_320x200);
    uint64_t longest_line_ms = 0;
    double line_step_ms = 0;
    for (const ClosingLine& line : closing_lines) {
        pace_record = {};
        spark_beam(260, 180, 12, line.beam_y, line.beam_length, 1, 0);
        ASSERT_EQ(pace_record.pauses, static_cast<uint64_t>(line.beam_length));
        line_step_ms = static_cast<double>(pace_record.ms) / pace_record.pauses;
        if (pace_record.ms > longest_line_ms) longest_line_ms = pace_record.ms;
    }
    pace_record = {};
    picture_restore(mark_logo);
    beam_picture(60, 150);
    int used_cells = 0;
    for (int row = 1; row <= LOGO_HEIGHT - 1; row += 2)
        for (int col = 1; col <= LOGO_WIDTH - 1; col += 2) used_cells += picture_rows[row][col - 1] != 'U';
    ASSERT_EQ(pace_record.pauses, 2u * used_cells);  // one pause for each step of each two-step beam
    double logo_step_ms = static_cast<double>(pace_record.ms) / pace_record.pauses;
    EXPECT_GE(logo_step_ms, line_step_ms);
    EXPECT_GT(pace_record.ms, longest_line_ms);
}

TEST_F(IntroPaceTest, PaceTextIsANumberOfZeroOrMoreOrNothing)
{
    struct Case {
        const char* text;
        int readable;
        double scale;
    };
    const Case cases[] = {
        {"1", 1, 1.0},
        {"0.1", 1, 0.1},
        {"0", 1, 0.0},
        {" 2 ", 1, 2.0},
        {"fast", 0, 0},
        {"-1", 0, 0},
        {"1x", 0, 0},
        {"", 0, 0},
        {"nan", 0, 0},
        {"inf", 0, 0},
        // A plain decimal only, and none beyond ten times each pause.
        {"1.5", 1, 1.5},
        {"10", 1, 10.0},
        {".5", 1, 0.5},
        {"0x10", 0, 0},
        {"1e300", 0, 0},
        {"1e1", 0, 0},
        {"+1", 0, 0},
        {"10.5", 0, 0},
        {"1.2.3", 0, 0},
        {".", 0, 0},
        {"1 2", 0, 0},
    };
    for (const Case& c : cases) {
        double scale = 7.0;
        EXPECT_EQ(pace_scale_from_text(c.text, &scale), c.readable) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(scale, c.readable ? c.scale : 7.0) << '"' << c.text << '"';
    }
}

// The whole intro as the magazine runs it, on the headless host: a snapshot
// of scenes 2, 3 and 4, each checked against the screen layout, and the PC
// back in text mode at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "intro/pictures.h"
#include "intro/texts.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class IntroEndToEnd : public ::testing::Test {
protected:
    // Runs vemintro.exe under the headless host with the script; its exit
    // status, -1 when it crashed or did not end within a minute.
    int run(const std::string& script, const char* pace = "0.1")
    {
        test_support::RunOptions options;
        options.script = script;
        options.environment = {std::string("VEMI_INTRO_PACE=") + pace};
        options.timeout_ms = 60000;
        const test_support::ProgramRun run =
            test_support::run_program(dir_.string(), VEMINTRO_PATH, {"vemintro.exe"}, options);
        output_ = run.out + run.err;
        return run.timed_out || run.signal != 0 ? -1 : run.status;
    }

    void TearDown() override
    {
        if (HasFailure()) scratch_.keep();  // kept for a look when the test failed
    }

    StoredPng snap(const char* name) const { return read_stored_png((dir_ / name).string()); }

    test_support::ScratchDir scratch_;
    const fs::path& dir_ = scratch_.path();
    std::string output_;
};

// What a picture's cell shows over a background.
int cell(const char* row, int col, int offset, int background)
{
    char letter = row[col - 1];
    return letter == 'U' ? background : letter - 70 + offset;
}

void check_title_and_square(const StoredPng& s)
{
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.width, 320u);
    ASSERT_EQ(s.height, 200u);
    for (uint32_t x = 0; x < 320; x++) ASSERT_EQ(s.at(x, 0), 0) << x;
    // The 48 colour lines with the logo and the emblem on them.
    for (int y = 1; y <= 48; y++)
        for (int x = 0; x < 320; x++) {
            int expected = y + 101;
            if (x >= 31 && x <= 204 && y >= 11 && y <= 32) expected = cell(picture_rows[y - 11], x - 30, 1, expected);
            if (x >= 211 && x <= 280 && y >= 2 && y <= 48)
                expected = cell(picture_rows[mark_emblem + y - 2], x - 210, 1, expected);
            ASSERT_EQ(s.at(x, y), expected) << x << "," << y;
        }
    // The trail of the square, and the greeting line below it.
    int trail = 0;
    for (int y = 49; y <= 191; y++)
        for (int x = 0; x < 320; x++) {
            int p = s.at(x, y);
            ASSERT_TRUE(p == 0 || (p >= 100 && p <= 200)) << x << "," << y << ": " << p;
            ASSERT_TRUE(p == 0 || x >= 1) << x << "," << y;
            trail += p != 0;
        }
    EXPECT_GE(trail, 31 * 31);
    int greeting = 0;
    for (int y = 192; y <= 199; y++)
        for (int x = 0; x < 320; x++) {
            int p = s.at(x, y);
            if (x < 24 || x > 271) {
                ASSERT_EQ(p, 0) << x << "," << y;
            }
            ASSERT_TRUE(p == 0 || p == 101) << x << "," << y;
            greeting += p == 101;
        }
    EXPECT_GT(greeting, 100);
    // Red with a green between 0 and 50 in the ramped entries.
    EXPECT_EQ(s.colour(150) >> 16, 255u);
    EXPECT_LE((s.colour(150) >> 8) & 0xFF, 50u * 255 / 63 + 1);
}

void check_stars(const StoredPng& s)
{
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.width, 640u);
    ASSERT_EQ(s.height, 350u);
    int white = 0;
    for (int y = 0; y <= 209; y++)
        for (int x = 0; x < 640; x++) {
            int p = s.at(x, y);
            ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
            white += p == 15;
        }
    EXPECT_GT(white, 0);
    for (int y = 215; y <= 320; y++)
        for (int x = 0; x < 640; x++) {
            int expected = 14;
            if (x >= 238 && x <= 411 && y >= 228 && y <= 249)
                expected = cell(picture_rows[y - 228], x - 237, 0, expected);
            if (x >= 288 && x <= 357 && y >= 265 && y <= 311)
                expected = cell(picture_rows[mark_emblem + y - 265], x - 287, 0, expected);
            if (x >= 419 && x <= 631 && y <= 319)
                expected = cell(picture_rows[LOGO_HEIGHT + y - 215], 633 - x, 0, expected);
            if (x >= 8 && x <= 114 && y <= 267) {
                int p = s.at(x, y);
                ASSERT_TRUE(p == 14 || p == 0 || p == 4 || p == 7 || p == 12) << x << "," << y;
                continue;
            }
            ASSERT_EQ(s.at(x, y), expected) << x << "," << y;
        }
    for (int y = 321; y < 350; y++)
        for (int x = 0; x < 640; x++) ASSERT_EQ(s.at(x, y), 0) << x << "," << y;
    EXPECT_EQ(s.colour(7), 0x000000u);   // colour 7 shows black
    EXPECT_EQ(s.colour(14), 0xFFFF55u);  // yellow
    EXPECT_EQ(s.colour(12), 0xFF5555u);  // light red
}

void check_credits(const StoredPng& s)
{
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.width, 320u);
    ASSERT_EQ(s.height, 200u);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            int p = s.at(x, y);
            int expected = -1;  // -1: a letter's pixel or 0
            for (const ClosingLine& line : closing_lines)
                if (y == line.beam_y) expected = x >= 13 && x <= 12 + line.beam_length ? 1 : 0;
            if (y >= 151 && y <= 171 && y % 2 == 1) {
                int row = y - 150;
                int c1 = x - 61, c2 = x - 62;
                bool traced = (c1 >= 1 && c1 % 2 == 1 && c1 <= 173 && picture_rows[row][c1 - 1] != 'U')
                              || (c2 >= 1 && c2 % 2 == 1 && c2 <= 173 && picture_rows[row][c2 - 1] != 'U');
                expected = traced ? row + 120 : 0;
            } else if (y > 112) {
                expected = 0;
            }
            if (expected >= 0) {
                ASSERT_EQ(p, expected) << x << "," << y;
            } else {
                ASSERT_TRUE(p == 0 || (p >= 121 && p <= 162)) << x << "," << y << ": " << p;
            }
        }
    EXPECT_EQ(s.colour(163), 0xFFFF00u);  // the ramp's yellow end
    EXPECT_EQ(s.colour(101) >> 16, 255u);
}

// Stars are single white pixels in the star rows; the polygon's are joined
// to other white pixels.
int lone_white_pixels(const StoredPng& s)
{
    int lone = 0;
    for (int y = 1; y <= 209; y++)
        for (int x = 0; x < 640; x++) {
            if (s.at(x, y) != 15) continue;
            bool joined = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if ((dx != 0 || dy != 0) && x + dx >= 0 && x + dx < 640 && s.at(x + dx, y + dy) == 15)
                        joined = true;
            lone += !joined;
        }
    return lone;
}

// A beam of the closing lines on the screen: its line, of one colour of the
// ramp, runs to the source point (260, 180), and sparks of the ramp lie in
// the four rows below a beam row, where nothing else but the line is drawn.
bool beam_with_sparks(const StoredPng& s)
{
    int line = s.at(260, 180);
    if (line < 101 || line > 163) return false;
    int sparks = 0;
    for (const ClosingLine& closing : closing_lines)
        for (int y = closing.beam_y + 1; y <= closing.beam_y + 4; y++)
            for (int x = 0; x < 320; x++) {
                int p = s.at(x, y);
                sparks += p >= 101 && p <= 163 && p != line;
            }
    return sparks > 0;
}

}  // namespace

// At the intro's own pace, as a viewer sees it: most moments of scene 3 show
// the stars, and most moments of a closing line's beam show the beam with
// its sparks.
TEST_F(IntroEndToEnd, StarsAndSparksAreOnTheScreen)
{
    constexpr int SNAPS = 12;
    std::string script = "wait-mode 0x13\nkey enter\nwait-mode 0x10\nsleep 300\n";
    for (int i = 0; i < SNAPS; i++) script += "snap stars" + std::to_string(i) + ".png\nsleep 70\n";
    // Scene 4 at pace 1: the first line is typed in 0.7 s, its beam runs for
    // about 1.9 s after that.
    script += "key enter\nwait-mode 0x13\nsleep 1000\n";
    for (int i = 0; i < SNAPS; i++) script += "snap beam" + std::to_string(i) + ".png\nsleep 70\n";
    script += "quit\n";
    ASSERT_EQ(run(script, "1"), 0);
    int with_stars = 0, with_sparks = 0;
    for (int i = 0; i < SNAPS; i++) {
        StoredPng stars = snap(("stars" + std::to_string(i) + ".png").c_str());
        ASSERT_TRUE(stars.ok && stars.width == 640u) << i;
        with_stars += lone_white_pixels(stars) >= 20;
        StoredPng beam = snap(("beam" + std::to_string(i) + ".png").c_str());
        ASSERT_TRUE(beam.ok && beam.width == 320u) << i;
        with_sparks += beam_with_sparks(beam);
    }
    EXPECT_GT(with_stars, SNAPS / 2);
    EXPECT_GT(with_sparks, SNAPS / 2);
}

// VEMI_INTRO_PACE that is no plain decimal from 0 to 10 is named and the
// pace stays 1; an empty one is the variable unset and says nothing.
TEST_F(IntroEndToEnd, AnUnreadablePaceIsNamedAndAnEmptyOneIsUnset)
{
    struct Case {
        const char* pace;
        bool named;
    };
    for (const Case& c : {Case{"", false}, Case{"0x10", true}, Case{"1e300", true}, Case{"0.5", false}}) {
        SCOPED_TRACE(c.pace);
        run("wait-mode 0x13\nquit\n", c.pace);
        EXPECT_EQ(output_.find("VEMI_INTRO_PACE=\"" + std::string(c.pace) + "\" is not a decimal number")
                      != std::string::npos,
                  c.named)
            << output_;
    }
}

TEST_F(IntroEndToEnd, FourScenesAndBackToTextMode)
{
    int status =
        run("wait-mode 0x13\n"
            "sleep 300\n"
            "snap title.png\n"
            "key enter\n"
            "wait-mode 0x10\n"
            "sleep 300\n"
            "snap stars.png\n"
            "key enter\n"
            "wait-mode 0x13\n"
            "wait-stable 600 20000\n"
            "snap credits.png\n"
            "key enter\n"
            "wait-mode 3\n");
    ASSERT_EQ(status, 0) << output_;
    check_title_and_square(snap("title.png"));
    check_stars(snap("stars.png"));
    check_credits(snap("credits.png"));
}

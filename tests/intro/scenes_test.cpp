#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "intro/keyboard.h"
#include "intro/periodic_event.h"
#include "intro/scenes.h"
#include "intro/texts.h"
#include "intro_fixture.h"
#include "tests/support/scan_codes.h"

using IntroScenesTest = IntroTest;

TEST_F(IntroScenesTest, TickerLinesAreThirtyOneCharactersAndStartInColumnFour)
{
    for (const char* line : ticker_lines) EXPECT_EQ(std::strlen(line), 31u) << line;
    EXPECT_STREQ(ticker_lines[0], "Vemi - das ultimative Diskmag !");
    EXPECT_STREQ(ticker_lines[3], "     Der Lesespa\xE1 f\x81r ...      ");
    EXPECT_EQ(std::strlen(closing_lines[3].text), 14u);
    EXPECT_EQ(std::strlen(closing_lines[4].text), 6u);

    open(mode_320x200);
    scene_state.ticker_index = -1;
    for (int shown = 0; shown < 8; shown++) {
        scr_fill_box(0, 190, 319, 199, 55);
        ticker_show_next();
        EXPECT_EQ(scene_state.ticker_index, shown % 7);
        // the line covers x 24 to 271 of rows 192 to 199 and nothing else
        for (int x : {23, 272}) EXPECT_EQ(scr_point(x, 195), 55) << x;
        int line_pixels = 0;
        for (int y = 192; y <= 199; y++)
            for (int x = 24; x <= 271; x++) {
                int p = scr_point(x, y);
                ASSERT_TRUE(p == 0 || p == 101) << x << "," << y;
                line_pixels += p == 101;
            }
        EXPECT_GT(line_pixels, 100);
    }
}

TEST_F(IntroScenesTest, TitleDrawsHiddenLinesPicturesAndTheFirstGreeting)
{
    scene_title();
    EXPECT_EQ(pc_->video_mode.load(), 0x13);
    for (int i = 1; i <= 48; i++) {
        EXPECT_EQ(scr_point(0, i), i + 101);
        EXPECT_EQ(pc_->dac[i + 101][0] + pc_->dac[i + 101][1] + pc_->dac[i + 101][2], 0);
    }
    EXPECT_EQ(scr_point(31 + 4, 11), 1);    // logo: letter 4 of its first row is "F"
    EXPECT_EQ(scr_point(211 + 27, 2), 10);  // emblem
    EXPECT_EQ(picture_store.position, mark_logo);
    EXPECT_EQ(scene_state.ticker_index, 0);
    EXPECT_TRUE(intro_screen.event.enabled);
    EXPECT_EQ(intro_screen.event.handler, &ticker_show_next);
}

TEST_F(IntroScenesTest, SquareEndsAfterOneBoxWhenAKeyIsWaiting)
{
    scene_title();
    press(SCAN_ENTER, 13);
    scene_square();
    EXPECT_EQ(count(200), 31 * 31);  // the first box, colour 300 - 100
    EXPECT_EQ(count(199), 0);        // and no second one
    EXPECT_EQ(scr_point(100, 100), 200);
    EXPECT_EQ(scr_point(130, 130), 200);
    EXPECT_EQ(scene_state.ticker_index, 0);
    EXPECT_FALSE(intro_screen.event.enabled);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(pc_->dac[100][0], 63);
    EXPECT_EQ(pc_->dac[100][1], 2);  // c = nearest (1 + 1)
}

TEST_F(IntroScenesTest, SquareKeepsItsTrailInsideItsArea)
{
    // Without a key the scene runs for ever; here the periodic handler,
    // firing at every event point, presses one after 20000 of them.
    start_with_virtual_clock();
    static int greetings = 0;
    greetings = 0;
    scene_title();
    periodic_event_set(0, [] {
        if (++greetings == 20000) {
            PcState* pc = pc_state();
            host_key(pc, SCAN_SPACE, true, ' ');
            host_key(pc, SCAN_SPACE, false, 0);
        }
    });
    periodic_event_enable();
    scene_square();
    EXPECT_GE(greetings, 20000);
    EXPECT_LT(greetings, 20010);  // the key ends the scene at the next step
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            int p = scr_point(x, y);
            if (p >= 150 && p <= 200) {
                ASSERT_TRUE(x >= 1 && x <= 319 && y >= 49 && y <= 191) << x << "," << y;
            }
        }
    for (int i = 100; i <= 200; i++) ASSERT_LE(pc_->dac[i][1], 50) << i;
}

TEST_F(IntroScenesTest, StarsEndOnAKeyWithoutErasingThePolygon)
{
    press(SCAN_ENTER, 13);
    EXPECT_EQ(scene_stars(), 1);
    EXPECT_EQ(pc_->video_mode.load(), 0x10);
    EXPECT_FALSE(key_waiting());
    // The first frame: s = 3, i = 1, start corner (101, yy).
    int yy = nearest(std::floor(70 - 30 + 40 * std::sin(1 / 20.0)));
    int white = 0;
    for (int y = yy - 10; y <= yy + 10; y++)
        for (int x = 91; x <= 111; x++) white += scr_point(x, y) == 15;
    EXPECT_GT(white, 0);
    // The band and its pictures are in place.
    EXPECT_EQ(scr_point(0, 215), 14);
    EXPECT_EQ(scr_point(639, 320), 14);
    EXPECT_EQ(scr_point(300, 321), 0);
    EXPECT_EQ(picture_store.position, PICTURE_ROWS);
}

TEST_F(IntroScenesTest, StarsRespawnAtTheRightEdge)
{
    rnd_seed(99);
    for (int n = 0; n < 200; n++) {
        Star star = {};
        star_respawn(star);
        ASSERT_EQ(star.x, 640);
        ASSERT_TRUE(star.y >= 1 && star.y <= 209) << star.y;
        ASSERT_TRUE(star.speed >= 6 && star.speed <= 20) << star.speed;
    }
    open(mode_640x350);
    for (Star& star : scene_state.stars) star = {3, 10, 6};
    scene_state.stars[0] = {8, 10, 6};
    star_field_step();
    EXPECT_EQ(scene_state.stars[0].x, 640);  // 8 - 6 = 2: back at the edge in the same pass
    EXPECT_EQ(count(15), 0);                 // drawn and erased again
}

// What the host is shown of the star field: every picture published while
// the stars stream holds stars, never the moment between their erasure and
// their next drawing (the key check in between neither publishes nor naps).
TEST_F(IntroScenesTest, EveryPublishedStarFrameShowsTheStars)
{
    open(mode_640x350);
    for (Star& star : scene_state.stars) {
        star_respawn(star);
        star.x = floor_int(rnd_next() * 640) + 1;
    }
    intro_pace_ms_scale = 0.25;  // a pause of 4 ms a frame
    constexpr int COPIES = 20;
    constexpr int STAR_ROWS = 211;
    std::atomic<int> kept{0}, starless{0};
    std::atomic<bool> stop{false};
    std::thread host([&] {
        uint32_t seen = pc_->video_generation.load();
        while (!stop.load()) {
            const uint32_t now = host_wait_for_picture(pc_, seen, 50);
            if (now == seen) continue;
            seen = now;
            uint32_t sequence = 0;
            if (!host_begin_picture_copy(pc_, &sequence)) continue;
            int white = 0;
            for (int i = 0; i < STAR_ROWS * 640; i++) white += pc_->video_memory[i] == 15;
            if (!host_end_picture_copy(pc_, sequence)) continue;
            starless += white == 0;
            ++kept;
        }
    });
    for (int step = 0; step < 3000 && kept.load() < COPIES; step++) star_field_step();
    stop.store(true);
    host.join();
    EXPECT_GE(kept.load(), COPIES);
    EXPECT_EQ(starless.load(), 0) << "of " << kept.load() << " pictures";
}

TEST_F(IntroScenesTest, CreditsWaitTenSecondsDespiteAWaitingKey)
{
    start_with_virtual_clock(100);
    press(SCAN_A, 'a');  // pressed before the wait: stays and does not end it
    uint64_t before = pc_clock_ms();
    scene_credits();
    EXPECT_GE(pc_clock_ms() - before, 10000u);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(pc_->video_mode.load(), 0x13);
    // The beam traces under the closing lines.
    for (const ClosingLine& line : closing_lines) {
        EXPECT_EQ(scr_point(13, line.beam_y), 1);
        EXPECT_EQ(scr_point(12 + line.beam_length, line.beam_y), 1);
        EXPECT_EQ(scr_point(13 + line.beam_length, line.beam_y), 0);
    }
    // The closing lines' letters in the red-to-yellow entries, from column 3.
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 320; x++) {
            int p = scr_point(x, y);
            ASSERT_TRUE(p == 0 || p == 1 || (p >= 121 && p <= 162)) << x << "," << y << " " << p;
        }
    EXPECT_EQ(pc_->dac[163][1], 63);
    EXPECT_EQ(picture_store.position, 22);
}

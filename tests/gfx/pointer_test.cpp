/*
 * Checks the mouse pointer as drawn over a known 640x480 picture. SetUp keeps a copy of the
 * picture, and the tests compare the whole screen with that copy plus the pointer image, so a
 * stray or unrestored pixel shows wherever it is. The background buffer filled by pointer_init
 * goes on to pointer_update, which needs it to put the picture back.
 */
#include <cstring>

#include "gfx_fixture.h"
#include "pc/host.h"

class GfxPointerTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        open_640x480();
        // Colours run from 1 to 200, so no picture pixel can pass for the pointer's 250 or the
        // transparent 0.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) pixel(x, y) = static_cast<uint8_t>(1 + (x + 2 * y) % 200);
        std::memcpy(screen_before, pc_->video_memory, sizeof screen_before);
        // An arrow of colour 250 with a hole of colour 0 in its middle column.
        for (int i = 0; i < 200; ++i) image[i] = (i % 10) < (i / 10) / 2 ? 250 : 0;
        image[5 * 10 + 1] = 0;
    }

    // Where the pointer stands at (px, py), the screen shows the image over
    // the picture; everywhere else the picture as it was.
    void expect_pointer_at(int px, int py)
    {
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint8_t under = screen_before[y * 640 + x];
                uint8_t expected = under;
                if (x >= px && x < px + 10 && y >= py && y < py + 20) {
                    const uint8_t colour = image[(y - py) * 10 + (x - px)];
                    if (colour != 0) expected = colour;
                }
                ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
            }
        }
    }

    uint8_t screen_before[640 * 480];
    uint8_t image[200];
    uint8_t background[200];
};

TEST_F(GfxPointerTest, InitSetsTheMouseUpAndDrawsThePointerWithColour0Transparent)
{
    pointer_init(image, background, 50, 88);
    EXPECT_EQ(pc_->mouse_min_x, 0);
    EXPECT_EQ(pc_->mouse_max_x, 631);
    EXPECT_EQ(pc_->mouse_min_y, 0);
    EXPECT_EQ(pc_->mouse_max_y, 463);
    EXPECT_EQ(mouse_x, 50);
    EXPECT_EQ(mouse_y, 88);
    expect_pointer_at(50, 88);
    // The buffer holds 10 bytes a row of picture without pointer: i = 25 is row 2, column 5.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(background[i], screen_before[(88 + i / 10) * 640 + 50 + i % 10]);
}

TEST_F(GfxPointerTest, UpdateMovesThePointerAndRestoresWhatWasUnderIt)
{
    pointer_init(image, background, 50, 88);
    // The first step overlaps the old place, the second stands still, and at (631, 463) image
    // column 9 and rows 17 to 19 lie off the screen.
    const int moves[][2] = {{55, 90}, {55, 90}, {300, 400}, {631, 463}, {0, 0}};
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << move[0] << "," << move[1]);
        host_mouse_move(pc_, move[0], move[1]);
        mouse_poll();
        pointer_update(image, background);
        expect_pointer_at(move[0], move[1]);
    }
}

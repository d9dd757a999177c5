/*
 * Steps through the colour schemes, by direct call and then by the C key, and checks the scheme
 * number and the colour that palette entry 0 takes.
 */
#include "reader/colour_schemes.h"

#include "gfx/scan_codes.h"
#include "reader_test_support.h"

namespace {

using ColourSchemes = ReaderProgram;

TEST_F(ColourSchemes, Entry0RunsRedGreenBlueBlackAndRound)
{
    start("KURZ25__");
    // The panel's palette gives entry 0 a grey.
    ASSERT_EQ(palette_buffer[0], 40);
    const uint8_t expected[][3] = {{27, 0, 0}, {0, 27, 0}, {0, 0, 27}, {0, 0, 0}, {27, 0, 0}, {0, 27, 0}};
    // Entry 5 begins at byte 5 * 3 = 15; copied before the first step, so a later change shows.
    const uint8_t entry_5[3] = {palette_buffer[15], palette_buffer[16], palette_buffer[17]};
    for (const auto& colour : expected) {
        next_colour_scheme();
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(palette_buffer[c], colour[c]);
            EXPECT_EQ(pc_->dac[0][c], colour[c]) << "written to the DAC";
            EXPECT_EQ(pc_->dac[5][c], entry_5[c]) << "other entries unchanged";
        }
    }
    // Six steps give schemes 0, 1, 2, 3, 0, 1.
    EXPECT_EQ(reader_state.colour_scheme, 1);
}

TEST_F(ColourSchemes, HeldKeyChangesTheSchemeOnceAfterItsRelease)
{
    start("KURZ25__");
    host_key(pc_, SCAN_C, true, 'c');
    pass_then_release(pc_, 1, [this] { host_key(pc_, SCAN_C, false, 0); });
    // One step from the start lands on scheme 0, red; a second would give 1.
    EXPECT_EQ(reader_state.colour_scheme, 0);
    EXPECT_EQ(pc_->dac[0][0], 27);
    run_loop_pass();  // the key is up: no second step
    EXPECT_EQ(reader_state.colour_scheme, 0);
}

}  // namespace

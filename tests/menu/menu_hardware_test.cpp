// Start-up without a mouse driver or without a VESA BIOS: text mode, the
// message, status 1, and nothing opened before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "gfx/gfx.h"
#include "menu/menu.h"
#include "menu/menu_state.h"
#include "pc/testing.h"

namespace {

struct MissingHardwareCase {
    bool mouse;
    bool vesa;
    const char* message;
    const char* name;
};

class HardwareMissing : public testing::TestWithParam<MissingHardwareCase> {};

TEST_P(HardwareMissing, EndsWithItsMessage)
{
    const MissingHardwareCase& c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The messages go to standard output; the death test reads standard error.
            dup2(2, 1);
            PcConfig config;
            config.mouse_present = c.mouse;
            config.vesa_present = c.vesa;
            PcState* pc = pc_create_for_test(config);
            gfx_reset_state();
            reset_menu_state();
            run_menu_program();
            (void)pc;
            std::exit(0);
        },
        testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    , HardwareMissing,
    testing::Values(MissingHardwareCase{false, true, "Kritischer Fehler: Kein Maustreiber gefunden", "no_mouse"},
                    MissingHardwareCase{true, false, "Kritischer Fehler: Keine Super-VGA-Grafikkarte gefunden",
                                        "no_vesa"},
                    MissingHardwareCase{false, false, "Kritischer Fehler: Kein Maustreiber gefunden", "neither"}),
    [](const testing::TestParamInfo<MissingHardwareCase>& param_info) { return param_info.param.name; });

}  // namespace

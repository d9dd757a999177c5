// The menu's click zones, one pass of the browsing loop at a time on a test
// PC: each bound of each zone with the pixel inside and the pixel outside,
// so that a bound moved by one pixel fails. Opening an article is recorded
// instead of run (the linker routes the call to the test).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "menu/browsing.h"
#include "menu/menu_state.h"
#include "pc/host.h"
#include "pc/testing.h"

namespace {

std::vector<int> opened;

}  // namespace

// The browsing loop's call of open_article (see CMakeLists.txt: --wrap).
extern "C" void __wrap__Z12open_articlet(uint16_t index)
{
    opened.push_back(index);
}

namespace {

constexpr int ENTRIES = 60;
constexpr uint16_t FIRST_ENTRY = 24;  // the second page: both page buttons act

TEST(Zones, EachBoundOfEachZoneHasItInsideAndNotOutside)
{
    enum Outcome { NONE, PREVIOUS_PAGE, NEXT_PAGE, OPEN };
    const struct {
        const char* bound;
        int x, y;
        Outcome outcome;
        int entry;  // for OPEN
    } cases[] = {
        {"next page, left", 587, 660, NONE, 0},
        {"next page, left", 588, 660, NEXT_PAGE, 0},
        {"next page, right", 639, 660, NEXT_PAGE, 0},
        {"next page, right", 640, 660, NONE, 0},
        {"next page, top (the list's last row above it)", 600, 653, OPEN, 47},
        {"next page, top", 600, 654, NEXT_PAGE, 0},
        {"next page, bottom", 600, 669, NEXT_PAGE, 0},
        {"next page, bottom", 600, 670, NONE, 0},
        {"previous page, left", 0, 660, PREVIOUS_PAGE, 0},
        {"previous page, right", 51, 660, PREVIOUS_PAGE, 0},
        {"previous page, right", 52, 660, NONE, 0},
        {"previous page, top (the list's last row above it)", 20, 653, OPEN, 47},
        {"previous page, top", 20, 654, PREVIOUS_PAGE, 0},
        {"previous page, bottom", 20, 669, PREVIOUS_PAGE, 0},
        {"previous page, bottom", 20, 670, NONE, 0},
        {"list, top", 300, 270, NONE, 0},
        {"list, top: row 0", 300, 271, OPEN, 24},
        {"row 0, bottom", 300, 286, OPEN, 24},
        {"row 1, top", 300, 287, OPEN, 25},
        {"row 22, bottom", 300, 638, OPEN, 46},
        {"row 23, top", 300, 639, OPEN, 47},
        {"row 23, bottom", 300, 654, OPEN, 47},
        {"list, bottom: row 24, the next page's first", 300, 655, OPEN, 48},
        {"list, bottom", 300, 656, NONE, 0},
        {"list, left", 0, 300, OPEN, 25},
        {"list, right", 639, 300, OPEN, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound << " at (" << c.x << ", " << c.y << ")");
        PcState* pc = pc_create_for_test(PcConfig{});
        ASSERT_NE(pc, nullptr);
        gfx_reset_state();
        reset_menu_state();
        for (int i = 0; i < ENTRIES; ++i) {
            std::snprintf(menu_state.contents.names[i], sizeof menu_state.contents.names[i], "ART%05d", i);
            std::snprintf(menu_state.contents.titles[i], sizeof menu_state.contents.titles[i], "Titel %d", i);
        }
        menu_state.contents.last_entry = ENTRIES - 1;
        menu_state.first_entry = FIRST_ENTRY;
        open_vesa_mode(640, 480);
        pointer_init(menu_state.pointer_image, menu_state.pointer_background, 50, 88);
        // Wider than the menu's own ranges, so that the pixel beyond the
        // right edge of the next-page button can be tried.
        mouse_set_x_range(0, 700);
        mouse_set_y_range(192, 700);
        opened.clear();

        host_mouse_move(pc, c.x, c.y);
        host_mouse_button(pc, 0, true);
        host_mouse_button(pc, 0, false);  // a click between two polls reads as held once
        EXPECT_EQ(run_browsing_pass(), 0) << "the left button does not end the menu";
        ASSERT_EQ(mouse_x, c.x);
        ASSERT_EQ(mouse_y, c.y);

        const uint16_t first_after = c.outcome == NEXT_PAGE       ? FIRST_ENTRY + 24
                                     : c.outcome == PREVIOUS_PAGE ? FIRST_ENTRY - 24
                                                                  : FIRST_ENTRY;
        EXPECT_EQ(menu_state.first_entry, first_after);
        EXPECT_EQ(opened, c.outcome == OPEN ? std::vector<int>{c.entry} : std::vector<int>{});
    }
}

}  // namespace

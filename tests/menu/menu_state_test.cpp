// Which entries paging and opening may reach: only those that were read.
#include <gtest/gtest.h>

#include "menu/menu_state.h"

namespace {

struct ReachCase {
    uint16_t last_entry;
    uint32_t index;
    int exists;
};

class StateReach : public testing::TestWithParam<ReachCase> {};

TEST_P(StateReach, OnlyEntriesThatWereRead)
{
    reset_menu_state();
    menu_state.contents.last_entry = GetParam().last_entry;
    EXPECT_EQ(entry_exists(GetParam().index), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(, StateReach,
                         testing::Values(
                             // No complete entry: FFFFh must not let any index through.
                             ReachCase{NO_ENTRY, 0, 0}, ReachCase{NO_ENTRY, 24, 0}, ReachCase{NO_ENTRY, 0xFFFF, 0},
                             ReachCase{0, 0, 1}, ReachCase{0, 1, 0}, ReachCase{24, 24, 1}, ReachCase{23, 24, 0},
                             // A row far below the list (pointer above it) gives a huge index.
                             ReachCase{199, 199, 1}, ReachCase{199, 200, 0}, ReachCase{199, 65457 + 24, 0}));

}  // namespace

// The run's choice of drawing paths, from VEMI_WIDE_BYTES.
#include "gfx/wide_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The cases run in one process, so each must set the variable, the refusal and the stderr capture
// up afresh.
TEST(WideBytesChoice, OffTakesThePlainPathsAndAnythingElseButAutoIsNamed)
{
    const struct {
        const char* value;  // nullptr: not set
        bool refused;
        bool named;
    } cases[] = {{nullptr, false, false}, {"", false, false},   {"auto", false, false},
                 {"off", true, false},    {"OFF", false, true}, {"plain", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "not set" : c.value);
        // Starts unrefused, so the refusal made by the "off" case cannot pass for the result of a
        // later one.
        refuse_wide_bytes(false);
        if (c.value == nullptr)
            unsetenv("VEMI_WIDE_BYTES");
        else
            setenv("VEMI_WIDE_BYTES", c.value, 1);
        testing::internal::CaptureStderr();
        take_wide_bytes_choice();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(wide_bytes_are_refused(), c.refused);
#ifdef VEMI_WIDE_BYTES_BUILT
        // Checked in one direction only: without a refusal the answer may still depend on the
        // machine.
        if (c.refused) {
            EXPECT_FALSE(have_wide_bytes());
        }
#endif
        // The message has to quote the value as it was set: "OFF" is named, not taken for "off".
        if (c.named) {
            EXPECT_NE(said.find(std::string("VEMI_WIDE_BYTES=\"") + c.value + "\""), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
    // The environment and the refusal outlast this test, so both are put back.
    unsetenv("VEMI_WIDE_BYTES");
    refuse_wide_bytes(false);
}

}  // namespace

// A PC for unit tests: created in this process without a host, replacing any
// earlier one, and still shareable, so that programs the test starts with
// pc_exec run on it too.
#pragma once

#include "pc/state.h"

PcState* pc_create_for_test(const PcConfig& config = PcConfig{});

// Whether the desktop says a screen reader runs: AT-SPI's status on the
// session bus (org.a11y.Bus /org/a11y/bus, org.a11y.Status
// ScreenReaderEnabled). No bus, no AT-SPI or no answer within the time
// given: false. It may wait that long, so it is asked off the window's loop.
#pragma once

bool desktop_screen_reader_runs(int timeout_ms);

// The window's title, composed in this one place: the magazine's name and
// the issue that runs, then what the window is doing (the pointer kept
// inside). Window searches (tests, benchmarks) look for the title's start,
// "VEMi-MaGSYSTEM". Notices are drawn over the picture, not put here.
#pragma once

#include <string>

constexpr char WINDOW_TITLE_MAGAZINE[] = "VEMi-MaGSYSTEM 2.0";
constexpr char WINDOW_TITLE_DEMO_ISSUE[] = "Ausgabe 8";
// The desktop id: WM_CLASS, the app id, the desktop entry's name.
constexpr char WINDOW_APP_ID[] = "de.vemi.MagSystem";

struct TitleState {
    bool grabbed = false;
    // The issue that runs (VEMI_ISSUE_NAME, which `vemi8 --issue` sets to
    // the issue folder's name); "" for the demo issue.
    std::string issue;
};

// The issue named in the environment, "" when none.
std::string issue_from_environment();

std::string window_title(const TitleState& state);

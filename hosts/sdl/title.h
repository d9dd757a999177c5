// The window's title, composed in this one place: the magazine's name and
// issue, then what the window is doing (the pointer kept inside), then a
// passing note (a screenshot's name, the scaling mode just chosen) that the
// host shows for a few seconds. Window searches (tests, benchmarks) look for
// the title's start, "VEMi-MaGSYSTEM".
#pragma once

#include <string>

constexpr char WINDOW_TITLE_MAGAZINE[] = "VEMi-MaGSYSTEM 2.0 - Ausgabe 8";

struct TitleState {
    bool grabbed = false;
    std::string note;  // "" for none
};

std::string window_title(const TitleState& state);

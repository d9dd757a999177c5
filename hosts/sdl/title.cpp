/*
 * Builds the title text from the state alone; setting it is the caller's part.
 */
#include "hosts/sdl/title.h"

std::string window_title(const TitleState& state)
{
    std::string text = WINDOW_TITLE_MAGAZINE;
    if (state.grabbed) text += " (Maus gefangen: Strg+F10 gibt sie frei)";
    if (!state.note.empty()) text += " - " + state.note;
    return text;
}

#include "hosts/sdl/title.h"

#include <cstdlib>

#include "settings/port_language.h"

std::string issue_from_environment()
{
    const char* name = std::getenv("VEMI_ISSUE_NAME");
    return name != nullptr ? name : "";
}

std::string window_title(const TitleState& state)
{
    std::string text = WINDOW_TITLE_MAGAZINE;
    text += " - " + (state.issue.empty() ? std::string(WINDOW_TITLE_DEMO_ISSUE) : state.issue);
    if (state.grabbed) text += std::string(" ") + port_text("(mouse kept in the window: Ctrl+F10 lets it go)");
    return text;
}

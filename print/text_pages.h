// The printed pages as UTF-8 text: each page's lines without the blanks at
// their ends, up to its last printed line; the next page begins with a form feed.
#pragma once

#include <string>
#include <vector>

#include "print/page.h"

std::string text_of_pages(const std::vector<PrintedPage>& pages);

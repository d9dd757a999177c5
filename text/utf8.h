// Reading UTF-8, the one way the port and the tools do it: text from the
// window's and the page's input, an issue's sources, the tools' labels.
#pragma once

#include <cstddef>
#include <string_view>

// The character that starts at `text[at]`: its code point in `code_point`
// and its length in bytes (1 to 4). 0, and `code_point` untouched, when
// `at` lies at or past the end or the bytes there are no character: a stray
// continuation byte, a lead byte no character starts with, a sequence cut
// short by the end of `text` or by a byte that does not continue it, an
// overlong form, a surrogate half (D800h-DFFFh) or a value above 10FFFFh.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code_point);

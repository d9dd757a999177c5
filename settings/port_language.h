// The port's own words (notices, errors, help, the hints over the picture)
// in the reader's language: German where LANGUAGE, or else LC_ALL,
// LC_MESSAGES or LANG, name German first, English otherwise, as desktop
// programs choose. The English text in the code is the message id of the
// catalogue (gettext, domain "vemi8", po/). The system's own texts (the
// programs' German messages) never pass through here.
#pragma once

#include <initializer_list>
#include <string>

// `english` in the reader's language (the text itself where the catalogue
// has none); UTF-8.
const char* port_text(const char* english);

// port_text(pattern) with each "%s" replaced by the next of `values`.
std::string port_text_with(const char* pattern, std::initializer_list<std::string> values);

// Whether the reader's language is German (the environment as above).
bool port_language_is_german();

// The files of the issue that the menu reads or starts, in the current directory.
#pragma once

#include "magtext/issue_format.h"

inline const char* const READER_FILE_NAME = "vemi8.-1-";

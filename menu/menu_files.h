// The files of the issue that the menu reads or starts, in the current directory.
#pragma once

inline const char* const TEXT_FILE_NAME = "vemi8txt.dat";
inline const char* const FONT_FILE_NAME = "vemi8.-5-";
inline const char* const READER_FILE_NAME = "vemi8.-1-";
inline const char* const PICTURE_FILE_NAME = "vemi8.-6-";

// An issue as people keep it: an archive (ZIP, LHA/LZH, and whatever else
// libarchive reads) or the image of a FAT12/FAT16 diskette. The folder in it
// that holds an issue's three data files is found, and only the issue's
// files (data and music) are unpacked, under the names the programs open,
// into a new folder of the port's own. A name inside the archive is never
// used as a path to write to, so nothing can land outside that folder.
#pragma once

#include <cstdint>
#include <string>

enum class IssueSourceKind { folder, archive, floppy_image };

// Bounds on what an issue may unpack to: an issue file is at most 16 MB
// (the text file's reader reads no more), all of them at most 64 MB.
constexpr uint64_t UNPACK_FILE_LIMIT = 16u << 20;
constexpr uint64_t UNPACK_TOTAL_LIMIT = 64u << 20;
// Diskette images from 160 KB (5.25", single sided) to 2.88 MB (3.5" ED).
constexpr uint64_t FLOPPY_IMAGE_MIN_BYTES = 160u * 1024;
constexpr uint64_t FLOPPY_IMAGE_MAX_BYTES = 2880u * 1024;

// What `path` is: a folder, a diskette image (by its size and boot sector)
// or, for any other plain file, an archive. False with a message when it
// cannot be opened or is neither a folder nor a plain file.
bool issue_source_kind(const std::string& path, IssueSourceKind& kind, std::string& problem);

// Unpacks the issue in the archive or image `source` into `dest`, a folder
// that must not exist yet; it exists afterwards only when true is returned.
// `issue_folder` receives the folder inside the source that held the issue
// ("" for its top). False with a message that names what was found: no
// issue, two issues, a member too large, a damaged member.
bool unpack_issue(const std::string& source, IssueSourceKind kind, const std::string& dest, std::string& issue_folder,
                  std::string& problem);

// Which printer stands behind LPT1, from the port's `printer` setting
// (VEMI_PRINTER wins over the settings file):
//   pdf | pdf:DIR     one PDF file per print job, in DIR or the documents folder
//   text | text:DIR   one UTF-8 text file per print job, likewise
//   cups | cups:QUEUE the desktop's print server, its default queue or QUEUE
//   raw:PATH | PATH   the bytes exactly as sent, appended to the file PATH
//   none              the bytes go nowhere
// Without the setting: pdf. `~` and `$HOME` at the start of DIR or PATH are
// the home folder; a relative one is the magazine directory's.
#pragma once

#include <string>

enum class PrinterKind { none, raw, pdf, text, cups };

struct PrinterChoice {
    PrinterKind kind = PrinterKind::pdf;
    std::string target;  // raw: the file; pdf, text: the folder ("" the documents folder); cups: the queue
};

PrinterChoice parse_printer_choice(const std::string& setting);
PrinterChoice chosen_printer();

// The user's documents folder: XDG_DOCUMENTS_DIR from the environment or
// from user-dirs.dirs, else ~/Documents where it exists, else the home
// folder (the current directory only where there is no home).
std::string documents_folder();

// The name of the `n`th file (from 1) made at the time `when` (local time):
// vemi8-2026-12-24_03-30-15, then vemi8-2026-12-24_03-30-15-2 and so on,
// followed by `extension`.
std::string job_file_name(long long when, int n, const char* extension);

// The same name in `folder`.
std::string job_file_name(const std::string& folder, long long when, int n, const char* extension);

// A job is written under a temporary name of its own in the folder,
// .vemi8-print-PID-N.EXT, and takes its real name only once it is whole, so
// a job's name never shows a half or empty file. A program
// killed while writing leaves the temporary name; the next job in that
// folder removes those of processes that are gone.
constexpr char JOB_TEMPORARY_MARK[] = ".vemi8-print-";

// The temporary file (made exclusively, never through a link), after the
// folder is made and the leftovers are removed; -1 with errno as above.
int create_job_temporary(const std::string& folder, const char* extension, std::string* temporary);

// The whole file at `temporary` takes the first free name beside it made at
// the time `when` (local time), never replacing one: vemi8-2026-12-24_03-30-15.pdf,
// then ...-2.pdf and so on; false with errno set.
bool publish_job_file(const std::string& temporary, long long when, const char* extension, std::string* path);

// Removes the temporary files of processes that are gone.
void remove_dead_job_temporaries(const std::string& folder);

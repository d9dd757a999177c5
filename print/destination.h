// Which printer stands behind LPT1, from the port's `printer` setting
// (VEMI_PRINTER wins over the settings file):
//   pdf | pdf:DIR     one PDF file per print job, in DIR or the documents folder
//   text | text:DIR   one UTF-8 text file per print job, likewise
//   cups | cups:QUEUE the desktop's print server, its default queue or QUEUE
//   raw:PATH | PATH   the bytes exactly as sent, appended to the file PATH
//   none              the bytes go nowhere
// Without the setting: pdf.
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
// from user-dirs.dirs, else ~/Documents where it exists, else the current
// directory (the magazine's).
std::string documents_folder();

// Creates a new file in `folder` named by the time `when` (local time) and
// `extension`, never replacing one: vemi8-2026-12-24_03-30-15.pdf, then
// ...-2.pdf and so on. Returns the descriptor (and the path in *path) or -1
// with errno set. A missing folder is made first.
int create_job_file(const std::string& folder, long long when, const char* extension, std::string* path);

// Handing a print job to the desktop's print server (CUPS) through libcups:
// to the default queue or a named one, as PDF where the queue takes PDF,
// else as plain text. Blocks while the server works, for ever when it takes
// the connection and stays silent; callers run it off the programs' path and
// bound it.
#pragma once

#include <string>

struct CupsDocument {
    std::string title;  // the job's name on the server
    std::string pdf;    // the job as a PDF
    std::string text;   // the job as UTF-8 text
};

struct CupsResult {
    bool sent = false;
    std::string queue;    // the queue it went to (the default's name when none was given)
    std::string message;  // the job's id when sent, else the cause
};

CupsResult send_to_cups(const std::string& queue, const CupsDocument& document);

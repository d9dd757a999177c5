// Handing a print job to the desktop's print server (CUPS) through libcups:
// to the default queue or a named one, as PDF where the queue takes PDF,
// else as plain text. Blocks while the server works, for ever when it takes
// the connection and stays silent; callers run it off the programs' path and
// bound it. A job asks the server not to scale it: its pages are made for
// the queue's paper already.
#pragma once

#include <functional>
#include <string>

#include "print/paper.h"

struct CupsDocument {
    std::string title;  // the job's name on the server
    std::string text;   // the job as UTF-8 text
    // Makes the job as a PDF for the queue's default paper (nullptr when
    // the queue names none) into *pdf; returns "" or why it could not.
    std::function<std::string(const Sheet* queue_sheet, std::string* pdf)> make_pdf;
};

struct CupsResult {
    bool sent = false;
    bool no_pdf = false;  // the PDF could not be made (message: why)
    std::string queue;    // the queue it went to (the default's name when none was given)
    std::string message;  // the job's id when sent, else the cause
};

// The queue's default paper and the margins its printer cannot reach are its
// destination media's.
CupsResult send_to_cups(const std::string& queue, const CupsDocument& document);

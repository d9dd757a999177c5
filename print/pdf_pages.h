// The printed pages as a PDF, drawn with cairo and pango: each line is real
// text in a monospaced font fitted to 10 characters per inch, so that
// selecting, searching and pdftotext give the print back; ink struck over
// other ink is drawn as outlines. Fanfold paper shows its tractor strips.
#pragma once

#include <string>
#include <vector>

#include "print/page.h"
#include "print/paper.h"

// Writes the PDF to the open descriptor `fd`. Returns "" or what went wrong
// (the system's reason for a failed write, e.g. "No space left on device").
std::string write_pdf_pages(int fd, const std::vector<PrintedPage>& pages, const Paper& paper,
                            const std::string& title);

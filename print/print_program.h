// The print program, `vemi-print`, beside the programs: it turns a job into a
// PDF and talks to the print server, so that the programs themselves load
// nothing of cairo, pango or CUPS. It is run once per job:
//   vemi-print pdf PAPER TITLE          the PDF onto descriptor 3
//   vemi-print cups QUEUE PAPER TITLE   to the print server ("" its default queue)
// The job's bytes, as the printer took them, come on standard input; the
// answer is one line on standard output, its fields parted by tabs:
//   written                  the PDF is written
//   sent QUEUE JOB           the server took it as job JOB of QUEUE
//   no-pdf REASON            the PDF could not be made
//   failed REASON            the PDF could not be written, or the server refused
#pragma once

#include <string>
#include <vector>

struct PrintAnswer {
    bool answered = false;
    std::vector<std::string> fields;  // the answer's fields, when answered
    std::string failure;              // else what went wrong with the print program itself
};

// Runs the print program with `args`, the job's `bytes` on its standard
// input and `document_fd` (if not -1) as its descriptor 3. `limit_s` (if not
// 0) bounds its run: then it is killed and the run counts as failed.
PrintAnswer run_print_program(const std::vector<std::string>& args, const std::string& bytes, int document_fd,
                              unsigned limit_s);

// The answer's line parted into fields (what the print program writes, what
// run_print_program reads back).
std::string print_answer_line(const std::vector<std::string>& fields);
std::vector<std::string> print_answer_fields(const std::string& line);

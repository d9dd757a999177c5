// The article reader: one article of the magazine in pages of 25 lines, with
// the scroll bar and the control panel, until Escape, the right button or
// the exit button.
#pragma once

// The program entry after pc_boot: without an argument only the hint that
// the reader is started by the menu; otherwise the article named first.
void run_reader(int argc, const char* const argv[]);
// The whole run for one article; ends the program.
void show_article(const char* name);

// The parts of show_article, each as the run does it.
void start_reader(const char* name);
void run_loop_pass();
void end_reader();

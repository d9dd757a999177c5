// The contents menu vemi8.exe: start-up checks, the menu itself, the closing message.
#pragma once

// The program entry; returns the exit status of a normal end.
int run_menu_program();
// Reads the contents, builds the screen, runs the browsing loop, fades out.
void run_contents_menu(const char* file_name);

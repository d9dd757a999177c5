// The programs of a run that lives in one process: each program's main is
// linked into the same image and found by its file name, as DOS found the
// program file. The build generates the table (programs.cmake).
#pragma once

#include <cstddef>

// The mark of an image of a one-process build, in two halves so that only
// the images, which put them together, hold it whole.
#define ONE_PROCESS_MARK_HEAD "vemi one-process image"
#define ONE_PROCESS_MARK_TAIL " of the magazine's programs"

struct ProgramEntry {
    const char* file_name;  // "start.exe", "vemi8.-1-", ...
    int (*main)(int argc, char** argv);
};

// Bytes that a program keeps in globals: they start as the image left them
// at each start of a program, as if it had been loaded anew.
struct ProgramGlobal {
    void* address;
    std::size_t size;
};

// What the image holds; called once by the image's own main.
void register_programs(const ProgramEntry* programs, std::size_t program_count, const ProgramGlobal* globals,
                       std::size_t global_count);

// Runs the program `file_name` as the first of a run (the one a user or a
// test started), with the process's own argument list, and ends the run.
// Returns the status the process ends with.
int run_first_program(const char* file_name, int argc, char** argv);

// A program's main with or without the argument list, called alike.
inline int call_program_main(int (*program_main)(), int, char**)
{
    return program_main();
}
inline int call_program_main(int (*program_main)(int, char**), int argc, char** argv)
{
    return program_main(argc, argv);
}

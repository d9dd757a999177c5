// DOS program start when the whole run is one process, as DOS itself ran it:
// pc_exec calls the child's main on this same stack and returns its exit
// status when it ends. A program ends by returning from main or through
// pc_exit (interrupt 21h function 4Ch), which unwinds back to the pc_exec
// that started it. Each start sees the program's globals as the image holds
// them before any program ran (a program loaded anew), and its caller gets
// its own globals back afterwards, untouched by the child.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pc/internal.h"
#include "pc/single/programs.h"
#include "pc/single/single_internal.h"

namespace {

constexpr int CANNOT_START = 255;

std::atomic<bool> g_exiting{false};

struct ProgramExit {
    int status;
};

const ProgramEntry* g_programs = nullptr;
std::size_t g_program_count = 0;
const ProgramGlobal* g_globals = nullptr;
std::size_t g_global_count = 0;
std::vector<unsigned char> g_pristine;  // the globals before any program ran

// Programs running in this process, the innermost last. The host's thread
// runs none.
thread_local int t_depth = 0;

std::vector<unsigned char> copy_globals()
{
    std::vector<unsigned char> image;
    for (std::size_t i = 0; i < g_global_count; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(g_globals[i].address);
        image.insert(image.end(), bytes, bytes + g_globals[i].size);
    }
    return image;
}

void put_globals(const std::vector<unsigned char>& image)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < g_global_count; ++i) {
        std::memcpy(g_globals[i].address, image.data() + at, g_globals[i].size);
        at += g_globals[i].size;
    }
}

// A name without a directory is a file of the current directory, as on DOS;
// "./name" is the same file.
const char* file_name_of(const char* program)
{
    if (std::strncmp(program, "./", 2) == 0) program += 2;
    return std::strchr(program, '/') == nullptr ? program : nullptr;
}

#ifndef VEMI_PC_WITHOUT_PROCESSES
// Whether the program file is an image of a one-process build (it carries
// the mark that the build's generated main holds), so that its program can
// run here. Any other file (a program of a desktop build, a test's
// stand-in) runs as a process of its own. The mark is put together here, so
// that this file's own code does not carry it.
bool is_one_process_image(const char* program)
{
    const std::string mark = std::string(ONE_PROCESS_MARK_HEAD) + ONE_PROCESS_MARK_TAIL;
    std::ifstream file(program, std::ios::binary);
    if (!file) return false;
    std::vector<char> buffer(1 << 16);
    std::string window;
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        window.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        if (window.find(mark) != std::string::npos) return true;
        if (window.size() > mark.size()) window.erase(0, window.size() - mark.size());
    }
    return false;
}
#endif

const ProgramEntry* find_program(const char* program)
{
    const char* name = file_name_of(program);
    if (name == nullptr) return nullptr;
    for (std::size_t i = 0; i < g_program_count; ++i) {
        if (std::strcmp(g_programs[i].file_name, name) == 0) return &g_programs[i];
    }
    return nullptr;
}

// What the end of a process would have put right: the interrupt flag it left
// clear (unless its caller had cleared it already), its print file, its
// bookkeeping of input polls.
void clean_up_after_program(bool caller_held_irq)
{
    if (PcState* pc = pc_state()) {
        if (irq_held_by_program() && !caller_held_irq) {
            irq_forget();
            irq_unlock(*pc);
        }
    }
    printer_forget();
    idle_forget();
    vga_forget();
}

int run_program(const ProgramEntry& program, const char* const argv[])
{
    // The child gets its own copy of the arguments, writable as a main's are.
    std::vector<std::string> strings;
    for (const char* const* a = argv; *a != nullptr; ++a) strings.emplace_back(*a);
    std::vector<char*> args;
    for (std::string& s : strings) args.push_back(s.data());
    args.push_back(nullptr);

    std::vector<unsigned char> caller = copy_globals();
    put_globals(g_pristine);
    const bool caller_held_irq = irq_held_by_program();
    idle_forget();
    vga_forget();
    int status = 0;
    ++t_depth;
    try {
        status = call_program_main(program.main, static_cast<int>(strings.size()), args.data());
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    --t_depth;
    std::fflush(nullptr);
    // What the program drew last is shown, as at a process's end.
    if (PcState* pc = pc_state()) publish_video(*pc);
    clean_up_after_program(caller_held_irq);
    put_globals(caller);
    return status & 0xFF;
}

}  // namespace

void register_programs(const ProgramEntry* programs, std::size_t program_count, const ProgramGlobal* globals,
                       std::size_t global_count)
{
    g_programs = programs;
    g_program_count = program_count;
    g_globals = globals;
    g_global_count = global_count;
    g_pristine = copy_globals();
}

int run_first_program(const char* file_name, int argc, char** argv)
{
    const ProgramEntry* program = find_program(file_name);
    if (program == nullptr) {
        std::fprintf(stderr, "vemi: this image holds no program %s\n", file_name);
        return CANNOT_START;
    }
    std::vector<const char*> args(argv, argv + argc);
    args.push_back(nullptr);
    const int status = run_program(*program, args.data());
    return finish_run_in_process(status);
}

int pc_exec(const char* program, const char* const argv[])
{
    PcState& pc = pc_running();
    if (program == nullptr || program[0] == '\0') {
        set_exec_error(2);
        return CANNOT_START;
    }
    const char* fallback_argv[] = {program, nullptr};
    if (argv == nullptr || argv[0] == nullptr) argv = fallback_argv;
    const ProgramEntry* entry = find_program(program);
#ifdef VEMI_PC_WITHOUT_PROCESSES
    // As on DOS, the program file must be there to be started.
    if (entry == nullptr || access(program, F_OK) != 0) {
        set_exec_error(2);
        return CANNOT_START;
    }
#else
    if (entry == nullptr || !is_one_process_image(program)) return exec_as_process(program, argv);
#endif
    set_exec_error(0);
    std::fflush(nullptr);
    publish_video(pc);  // the next program may show something else at once
    console_restore_terminal();
    const int status = run_program(*entry, argv);
    exit_if_quit(pc);
    return status;
}

#ifdef VEMI_PC_WITHOUT_PROCESSES
namespace {
int g_exec_error = 0;
}  // namespace

int pc_exec_error()
{
    return g_exec_error;
}

void set_exec_error(int dos_error_code)
{
    g_exec_error = dos_error_code;
}
#endif

void pc_exit(int status)
{
    std::fflush(nullptr);
    if (t_depth > 0) throw ProgramExit{status};
    std::exit(status);
}

void end_program_for_quit(int status)
{
    if (t_depth > 0) throw ProgramExit{status};
    // Outside every program: a process that uses the PC without being one of
    // this image's programs (a test) ends as a program's process would.
    // exit() runs the atexit handlers, which may call into the PC again.
    if (g_exiting.exchange(true)) return;
    pc_exit(status);
}

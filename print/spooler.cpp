#include "print/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "pc/internal.h"
#include "print/destination.h"
#include "print/job_title.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/print_program.h"
#include "print/text_pages.h"
#include "settings/port_language.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned CHILD_LIMIT_S = 60;
// A PDF file is written in moments; a print program that takes this long is
// stuck, and the program's end (END_WAIT_MS) should still hear of it.
constexpr unsigned PDF_LIMIT_S = 30;

void record_notice(const std::string& text);
void put_back_ending_signals();

struct Job {
    std::string bytes;
    long long started = 0;  // wall clock seconds, for the file's name
    int fd = -1;            // pdf, text: the temporary file made when the job began
    std::string temporary;  // its name, until the whole job takes its real name
    const char* extension = "";
};

struct Spooler {
    std::mutex lock;
    std::condition_variable wake;     // the worker: a job is ready, or time to look
    std::condition_variable settled;  // spool_finish: the worker has nothing left
    bool chosen = false;
    PrinterChoice choice;
    std::string title;
    // raw
    int raw_fd = -1;
    // jobs
    bool job_open = false;
    Job open;
    Clock::time_point last_byte;
    std::deque<Job> ready;
    bool busy_working = false;
    bool stopping = false;
    bool worker_started = false;
    bool ending = false;  // a signal ends the program: no new job
    pid_t owner = 0;
    Clock::time_point fault_until;
    std::thread worker;
};

// Never destroyed: the worker may still run while the program's statics go.
Spooler& spooler()
{
    static Spooler* s = new Spooler;
    return *s;
}

long long wall_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "vemi8: CHRONIK1": the magazine and what the printing program was given.
std::string job_title()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return job_title_of(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// A child that sends to the print server says its outcome with plain
// writes: the stdio locks of the program it was copied from may be held.
void notice_from_child(const std::string& text)
{
    const std::string line = text + "\n";
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
    record_notice(text);
}

void set_fault(Spooler& s, const std::string& text)
{
    s.fault_until = Clock::now() + std::chrono::milliseconds(FAULT_HOLD_MS);
    printer_notice(text);
}

const char* kind_name(PrinterKind kind)
{
    switch (kind) {
        case PrinterKind::pdf:
            return "PDF";
        case PrinterKind::text:
            return "text";
        default:
            return "print";
    }
}

// pdf and text: the whole job into the file made for it; the PDF by the
// print program. *failure: why the file could not be written; *lost: why the
// print program did not make it.
void write_job_file(const Job& job, PrinterKind kind, const std::vector<PrintedPage>& pages, const Paper& paper,
                    const std::string& title, std::string* failure, std::string* lost)
{
    if (kind == PrinterKind::pdf) {
        const PrintAnswer answer = run_print_program({"pdf", paper.name, title}, job.bytes, job.fd, PDF_LIMIT_S);
        if (!answer.answered)
            *lost = answer.failure;
        else if (answer.fields[0] != "written")
            *failure = answer.fields.size() > 1 ? answer.fields[1] : "the print program says: " + answer.fields[0];
    } else {
        const std::string text = text_of_pages(pages);
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(job.fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *failure = std::strerror(n < 0 ? errno : ENOSPC);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    const bool made = failure->empty() && lost->empty();
    if (made && fsync(job.fd) != 0 && errno != EINVAL) *failure = std::strerror(errno);
    if (close(job.fd) != 0 && made && failure->empty()) *failure = std::strerror(errno);
}

// The whole file takes its real name; false with *failure set.
bool publish(const Job& job, std::string* path, std::string* failure)
{
    if (publish_job_file(job.temporary, job.started, job.extension, path)) return true;
    *failure = std::strerror(errno);
    return false;
}

// What the print program's answer to a job for the print server means.
std::string cups_outcome(const PrintAnswer& answer, const std::string& pages_said, bool* sent)
{
    *sent = false;
    if (!answer.answered) return "vemi: " + port_text_with("the print was lost: %s", {answer.failure});
    const std::vector<std::string>& f = answer.fields;
    if (f[0] == "sent" && f.size() == 3) {
        *sent = true;
        return "vemi: " + port_text_with("printed %s on the printer '%s', job %s", {pages_said, f[1], f[2]});
    }
    if (f[0] == "no-pdf" && f.size() == 2)
        return "vemi: " + port_text_with("the print was lost: cannot make its PDF: %s", {f[1]});
    if (f[0] == "failed" && f.size() == 2) return "vemi: " + port_text_with("the print was lost: %s", {f[1]});
    return "vemi: "
           + port_text_with("the print was lost: the print program gave an answer this program does not know: %s",
                            {f[0]});
}

// The child's end when the server takes the job and never answers (libcups
// would wait for ever) or answers too slowly: said with what is safe in a
// signal handler, to standard error and into the PC's record.
constexpr char CHILD_OUT_OF_TIME[] = "the print was lost: the print server did not answer within 60 seconds";
static_assert(sizeof CHILD_OUT_OF_TIME <= sizeof PcState::printer_notice);

void child_out_of_time(int)
{
    static const char said[] = "vemi: ";
    ssize_t ignored = write(2, said, sizeof said - 1);
    ignored = write(2, CHILD_OUT_OF_TIME, sizeof CHILD_OUT_OF_TIME - 1);
    ignored = write(2, "\n", 1);
    (void)ignored;
    if (PcState* pc = pc_state()) write_printer_notice(*pc, CHILD_OUT_OF_TIME);
    _exit(1);
}

// A print the server would not take, kept where the PDF printer puts its
// files. *path: the PDF; else *why: why it could not be kept either.
bool keep_as_pdf(const std::string& bytes, const Paper& paper, const std::string& title, std::string* path,
                 std::string* why)
{
    Job job;
    job.bytes = bytes;
    job.started = wall_seconds();
    job.extension = ".pdf";
    const std::string folder = documents_folder();
    // Written under a temporary name and named only when whole, as every
    // PDF job is.
    job.fd = create_job_temporary(folder, job.extension, &job.temporary);
    if (job.fd < 0) {
        *why = "cannot write into the folder '" + folder + "': " + std::strerror(errno);
        return false;
    }
    std::string failure, lost;
    write_job_file(job, PrinterKind::pdf, {}, paper, title, &failure, &lost);
    if (failure.empty() && lost.empty() && publish(job, path, &failure)) return true;
    unlink(job.temporary.c_str());
    *why = !lost.empty()
               ? lost
               : "cannot write the PDF file '" + job_file_name(folder, job.started, 1, job.extension) + "': " + failure;
    return false;
}

// The print server may be slow or hang; a child process of its own talks to
// it, so that neither this program nor its end waits for the server. The
// child says the outcome itself (this program may be gone by then) and
// hands back one byte: 1 sent (or kept as PDF), 0 lost. The child runs the
// print program, which makes the PDF and talks to the server, and waits for
// its answer; a job the server refuses is kept as a PDF file.
void send_through_child(Spooler& s, const std::string& bytes, const Paper& paper, const PrinterChoice& choice,
                        const std::string& title, const std::string& pages_said)
{
    int result_pipe[2];
    if (pipe2(result_pipe, O_CLOEXEC) != 0) {
        std::lock_guard<std::mutex> hold(s.lock);
        set_fault(
            s, "vemi: " + port_text_with("the print was lost: cannot start its sending: %s", {std::strerror(errno)}));
        return;
    }
    // No `paper` setting: the server's queue gives the sheet.
    const std::string server_paper = paper_setting().empty() ? "" : paper.name;
    const pid_t child = fork();
    if (child == 0) {
        close(result_pipe[0]);
        put_back_ending_signals();  // no thread here hears them
        signal(SIGALRM, child_out_of_time);
        alarm(CHILD_LIMIT_S);
        bool sent_ok = false;
        const PrintAnswer answer = run_print_program({"cups", choice.target, server_paper, title}, bytes, -1, 0);
        std::string said = cups_outcome(answer, pages_said, &sent_ok);
        if (!sent_ok && answer.answered && answer.fields[0] == "failed" && answer.fields.size() == 2) {
            std::string kept, why;
            if (keep_as_pdf(bytes, paper, title, &kept, &why)) {
                said = "vemi: the printer refused the print, kept as PDF: " + kept + " (" + answer.fields[1] + ")";
                sent_ok = true;
            } else {
                said += "; it could not be kept as PDF either: " + why;
            }
        }
        notice_from_child(said);
        const char sent = sent_ok ? 1 : 0;
        ssize_t ignored = write(result_pipe[1], &sent, 1);
        (void)ignored;
        _exit(0);
    }
    close(result_pipe[1]);
    if (child < 0) {
        close(result_pipe[0]);
        std::lock_guard<std::mutex> hold(s.lock);
        set_fault(
            s, "vemi: " + port_text_with("the print was lost: cannot start its sending: %s", {std::strerror(errno)}));
        return;
    }
    char sent = 0;
    bool answered = false;
    for (;;) {
        pollfd p{result_pipe[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            answered = read(result_pipe[0], &sent, 1) == 1;
            break;
        }
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.stopping) break;  // the program ends: the child goes on alone
    }
    close(result_pipe[0]);
    if (answered || waitpid(child, nullptr, WNOHANG) == child) {
        waitpid(child, nullptr, 0);
        if (sent == 0) {
            std::lock_guard<std::mutex> hold(s.lock);
            s.fault_until = Clock::now() + std::chrono::milliseconds(FAULT_HOLD_MS);
        }
    }
}

// Runs on the worker, without the lock.
void put_out(Spooler& s, Job& job, PrinterChoice choice, const std::string& title)
{
    const Paper& paper = chosen_paper();
    const std::vector<PrintedPage> pages = lay_out_pages(job.bytes, paper.lines_per_page);
    const std::string pages_said = pages.size() == 1 ? port_text_with("%s page", {"1"})
                                                     : port_text_with("%s pages", {std::to_string(pages.size())});
    if (pages.empty()) {
        if (job.fd >= 0) {
            close(job.fd);
            unlink(job.temporary.c_str());
        }
        printer_notice(std::string("vemi: ") + port_text("the print held no text; nothing was printed"));
        return;
    }
    if (choice.kind == PrinterKind::pdf || choice.kind == PrinterKind::text) {
        std::string failure, lost, path;
        write_job_file(job, choice.kind, pages, paper, title, &failure, &lost);
        const bool whole = failure.empty() && lost.empty() && publish(job, &path, &failure);
        std::lock_guard<std::mutex> hold(s.lock);
        if (whole) {
            printer_notice("vemi: " + port_text_with("printed %s to %s", {pages_said, path}));
        } else {
            unlink(job.temporary.c_str());
            const std::string shown_path =
                job_file_name(job.temporary.substr(0, job.temporary.find_last_of('/')), job.started, 1, job.extension);
            set_fault(s, "vemi: "
                             + (!lost.empty() ? port_text_with("the print was lost: %s", {lost})
                                              : port_text_with("the print was lost: cannot write the %s file '%s': %s",
                                                               {kind_name(choice.kind), shown_path, failure})));
        }
        return;
    }
    send_through_child(s, job.bytes, paper, choice, title, pages_said);
}

void work(Spooler* s)
{
    std::unique_lock<std::mutex> hold(s->lock);
    for (;;) {
        if (s->job_open && (s->stopping || Clock::now() - s->last_byte >= std::chrono::milliseconds(JOB_PAUSE_MS))) {
            s->ready.push_back(std::move(s->open));
            s->open = Job{};
            s->job_open = false;
        }
        if (!s->ready.empty()) {
            Job job = std::move(s->ready.front());
            s->ready.pop_front();
            s->busy_working = true;
            const PrinterChoice choice = s->choice;
            const std::string title = s->title;
            hold.unlock();
            put_out(*s, job, choice, title);
            hold.lock();
            s->busy_working = false;
            continue;
        }
        if (s->stopping) break;
        s->settled.notify_all();
        if (s->job_open)
            s->wake.wait_until(hold, s->last_byte + std::chrono::milliseconds(JOB_PAUSE_MS));
        else
            s->wake.wait(hold);
    }
    s->worker_started = false;
    s->stopping = false;
    s->settled.notify_all();
}

void finish_at_exit()
{
    spool_finish();
}

void choose(Spooler& s)
{
    if (s.chosen) return;
    s.chosen = true;
    s.choice = chosen_printer();
    s.title = job_title();
}

void start_worker(Spooler& s)
{
    if (s.worker_started) return;
    if (s.worker.joinable()) s.worker.join();
    s.worker_started = true;
    if (s.owner != getpid()) {
        s.owner = getpid();
        std::atexit(finish_at_exit);
    }
    s.worker = std::thread(work, &s);
}

// SIGTERM, SIGHUP and SIGINT (a killed parent, a closed terminal, Ctrl-C)
// end the program only once its open job is written. The handler only
// hands the signal to a thread of its own through a pipe; that thread ends
// the open job, lets the worker write what is left (at most
// SIGNAL_END_WAIT_MS), puts back what the signal did before and sends it
// again, so the program ends of it as it would have.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction g_before[sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]];
bool g_taken[sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]];
int g_signal_pipe[2] = {-1, -1};
pid_t g_watching = 0;

void on_ending_signal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    ssize_t ignored = write(g_signal_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void put_back_ending_signals()
{
    for (std::size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i)
        if (g_taken[i]) sigaction(ENDING_SIGNALS[i], &g_before[i], nullptr);
}

void end_of_signal(Spooler* s)
{
    unsigned char sig = 0;
    while (read(g_signal_pipe[0], &sig, 1) != 1) {
        if (errno != EINTR) return;
    }
    {
        std::unique_lock<std::mutex> hold(s->lock);
        s->ending = true;
        if (s->worker_started && s->owner == getpid()) {
            s->stopping = true;
            s->wake.notify_all();
            if (!s->settled.wait_for(hold, std::chrono::milliseconds(SIGNAL_END_WAIT_MS),
                                     [&] { return !s->worker_started; }))
                printer_notice("vemi: the last print was not written in time; it is given up");
        }
    }
    put_back_ending_signals();
    kill(getpid(), sig);
}

// Once a process, at its first job: a program that never prints keeps its
// signals as they were. A signal that is ignored stays ignored.
void watch_ending_signals()
{
    if (g_watching == getpid()) return;
    g_watching = getpid();
    if (pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
    fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    std::thread(end_of_signal, &spooler()).detach();
    for (std::size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i) {
        struct sigaction now {};
        sigaction(ENDING_SIGNALS[i], nullptr, &now);
        if (now.sa_handler == SIG_IGN) continue;
        struct sigaction mine {};
        mine.sa_handler = on_ending_signal;
        mine.sa_flags = SA_RESTART;
        sigemptyset(&mine.sa_mask);
        g_taken[i] = sigaction(ENDING_SIGNALS[i], &mine, &g_before[i]) == 0;
    }
}

void raw_byte(Spooler& s, uint8_t byte)
{
    const std::string& path = s.choice.target;
    if (s.raw_fd < 0) {
        // Without blocking: a FIFO nobody reads fails at once (ENXIO) instead
        // of freezing the program in open(), and a reader that stops reading
        // or a stuck device fails the write instead of holding it.
        s.raw_fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (s.raw_fd < 0) {
            set_fault(s, "vemi: "
                             + port_text_with("the print was lost: cannot open the print file '%s': %s",
                                              {path, std::strerror(errno)}));
            return;
        }
    }
    ssize_t written;
    while ((written = write(s.raw_fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (written != 1) {
        const char* why = written >= 0      ? port_text("nothing written")
                          : errno == EAGAIN ? port_text("it takes no more bytes")
                                            : std::strerror(errno);
        set_fault(s,
                  "vemi: " + port_text_with("the print was lost: cannot write the print file '%s': %s", {path, why}));
        close(s.raw_fd);
        s.raw_fd = -1;
    }
}

void job_byte(Spooler& s, uint8_t byte)
{
    if (!s.job_open) {
        // Before the job's file exists: a signal from now on finds it.
        watch_ending_signals();
        Job job;
        job.started = wall_seconds();
        if (s.choice.kind == PrinterKind::pdf || s.choice.kind == PrinterKind::text) {
            const std::string folder = s.choice.target.empty() ? documents_folder() : s.choice.target;
            job.extension = s.choice.kind == PrinterKind::pdf ? ".pdf" : ".txt";
            job.fd = create_job_temporary(folder, job.extension, &job.temporary);
            if (job.fd < 0) {
                set_fault(s, errno == ENOTDIR
                                 ? "vemi: the print was lost: '" + folder
                                       + "' is a file; the printer setting names a folder for the prints"
                                 : "vemi: "
                                       + port_text_with("the print was lost: cannot write into the folder '%s': %s",
                                                        {folder, std::strerror(errno)}));
                return;
            }
        }
        s.open = std::move(job);
        s.job_open = true;
        start_worker(s);
        s.wake.notify_all();  // an idle worker waits for no pause until told of the job
    }
    s.open.bytes += static_cast<char>(byte);
    s.last_byte = Clock::now();
    if (byte == '\f') {
        s.ready.push_back(std::move(s.open));
        s.open = Job{};
        s.job_open = false;
        s.wake.notify_all();
    }
}

}  // namespace

bool spool_byte(uint8_t byte)
{
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.ending) return true;  // the program is ending; what it sends now is no job any more
    choose(s);
    const auto before = s.fault_until;
    switch (s.choice.kind) {
        case PrinterKind::none:
            break;
        case PrinterKind::raw:
            raw_byte(s, byte);
            if (byte == '\f' && s.raw_fd >= 0)
                printer_notice("vemi: " + port_text_with("printed to %s", {s.choice.target}));
            break;
        default:
            job_byte(s, byte);
            break;
    }
    return s.fault_until == before;
}

bool spool_fault_now()
{
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    return Clock::now() < s.fault_until;
}

void spool_finish()
{
    Spooler& s = spooler();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.owner == getpid() && s.worker_started) {
        s.stopping = true;
        s.wake.notify_all();
        const bool done =
            s.settled.wait_for(hold, std::chrono::milliseconds(END_WAIT_MS), [&] { return !s.worker_started; });
        if (done) {
            hold.unlock();
            if (s.worker.joinable()) s.worker.join();
            hold.lock();
        } else {
            printer_notice(std::string("vemi: ")
                           + port_text("the print server did not take the last print in time; it is given up"));
            s.worker.detach();
            return;
        }
    }
    if (s.raw_fd >= 0) close(s.raw_fd);
    s.raw_fd = -1;
    s.chosen = false;
    s.fault_until = Clock::time_point{};
}

void printer_notice(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    record_notice(text);
}

namespace {

void record_notice(const std::string& text)
{
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    write_printer_notice(*pc, text.c_str());
    wake_host(*pc);  // the window shows it now, not at its next picture
}

}  // namespace

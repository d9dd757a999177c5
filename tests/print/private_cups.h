// A print server of the tests' own: Debian's cupsd, run in the foreground
// with its configuration, spool, logs and socket in a scratch folder, so it
// neither uses nor disturbs a print server of the machine (none need run).
// Its queues print to files. The destructor stops it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct HeldJob {
    int id;
    int state;  // ipp_jstate_t
};

class PrivateCups {
public:
    explicit PrivateCups(const std::string& dir);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // "" when the server answers, else why not.
    const std::string& failure() const { return failure_; }
    // For CUPS_SERVER.
    const std::string& socket() const { return socket_; }

    // A queue of a PDF printer whose device is the file `device_file`, on
    // `page_size` paper (the printer's PPD name: "Letter", "A4"); it holds
    // every job until release() so each job's output can be read.
    bool add_held_pdf_queue(const std::string& name, const std::string& device_file,
                            const std::string& page_size = "Letter");
    // Stops the server, as a machine's print server that is switched off.
    void stop();

    std::vector<HeldJob> jobs(const std::string& queue);
    bool release(const std::string& queue, int job);
    // Waits (up to a generous bound) until the queue has `count` jobs, or
    // until the job reaches `state`.
    bool wait_for_jobs(const std::string& queue, std::size_t count);
    bool wait_for_state(const std::string& queue, int job, int state);

    // The log's warnings and errors; with `all`, every line.
    std::string error_log(bool all = false) const;

private:
    std::string dir_, socket_, failure_;
    pid_t pid_ = -1;
};

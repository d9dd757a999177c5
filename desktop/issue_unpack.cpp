/*
 * Tells what kind of source an issue comes in and copies its files into a new folder under their
 * standard names. Unpacking takes two passes: the first only lists the members into a Listing,
 * from which choose_folder picks the one folder with a whole issue, and the second copies that
 * folder's files. Archives go through libarchive and diskette images through the mtools programs,
 * but both fill the same Listing, so the choice and its messages are shared. The destination is
 * made between the passes and removed again if the second one fails.
 */
#include "desktop/issue_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "desktop/issue_files.h"
#include "settings/port_language.h"

namespace {

constexpr std::size_t SECTOR_BYTES = 512;
// Names shown in a message about what an archive holds.
constexpr std::size_t NAMES_SHOWN = 5;
// What a listing of a diskette may print, and how long its tools may take.
constexpr std::size_t TOOL_OUTPUT_LIMIT = 1u << 20;
// Counted for each run of a tool, not for the unpacking as a whole.
constexpr int TOOL_SECONDS = 30;

// Reads errno, so it has to be called before anything else that may change it.
std::string error_text()
{
    return std::strerror(errno);
}

// A member's path split into its folder and file name. False for a path
// that is absolute, names a drive or climbs out with `..`: such a member is
// never unpacked.
bool member_parts(const std::string& path, std::string& folder, std::string& name)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    // A colon in second place is taken for a drive, as in `C:file`, which has no slash to give it
    // away.
    if (path.size() >= 2 && path[1] == ':') return false;
    std::vector<std::string> parts;
    std::string part;
    // One step past the end closes the last part like the others. Backslashes separate too, and
    // empty parts and single dots vanish: `./A\B//vemi8.-3-` gives the folder `A/B` and the name
    // `vemi8.-3-`.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    // A path of nothing but dots and slashes, such as `./`, has no file name left.
    if (parts.empty()) return false;
    name = parts.back();
    folder.clear();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder += (i ? "/" : "") + parts[i];
    return true;
}

// The top folder is kept as an empty string, which would show as nothing in a message.
std::string shown_folder(const std::string& folder)
{
    return folder.empty() ? std::string(port_text("its top folder")) : folder + "/";
}

// Seven names a to g come out in English as `a, b, c, d, e and 2 more`.
std::string name_list(const std::vector<std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > NAMES_SHOWN) out += port_text_with(" and %s more", {std::to_string(names.size() - NAMES_SHOWN)});
    return out;
}

// The issue's files of each folder of an archive or image, by member path.
struct Listing {
    // The key is the folder as member_parts cleaned it, and the array is indexed like
    // ISSUE_FILE_NAMES. Each value keeps the member's path as the source wrote it, because
    // unpack_image has to ask mcopy for that spelling; an empty one means not seen.
    std::map<std::string, std::array<std::string, ISSUE_FILE_COUNT>> folders;
    std::vector<std::string> unsafe;     // paths that are never unpacked
    std::vector<std::string> not_files;  // issue names that are links or devices
    std::string problem;                 // two names that differ only in case
};

void add_member(Listing& listing, const std::string& path, bool plain_file)
{
    std::string folder, name;
    if (!member_parts(path, folder, name)) {
        listing.unsafe.push_back(path);
        return;
    }
    int index = 0;
    // Other files are dropped here, so a folder gets an entry in the map only once it holds at
    // least one plain issue file.
    if (!is_issue_file_name(name, index)) return;
    if (!plain_file) {
        listing.not_files.push_back(path);
        return;
    }
    std::string& slot = listing.folders[folder][index];
    // Only the first clash is kept. The listing goes on, but choose_folder then refuses the
    // source, whichever folder the clash was in.
    if (!slot.empty() && listing.problem.empty())
        listing.problem = port_text_with("holds both %s and %s, which differ only in case", {slot, path});
    slot = path;
}

// The one folder that holds an issue; false with a message otherwise.
bool choose_folder(const Listing& listing, const std::string& source, std::string& chosen, std::string& problem)
{
    if (!listing.problem.empty()) {
        problem = source + " " + listing.problem;
        return false;
    }
    std::vector<std::string> issues, partial;
    for (const auto& [folder, files] : listing.folders) {
        bool whole = true;
        // Only the data files decide whether a folder is whole; a missing music piece does not
        // matter.
        for (int i = 0; i < ISSUE_DATA_FILE_COUNT; ++i) whole = whole && !files[i].empty();
        (whole ? issues : partial).push_back(folder);
    }
    // One whole folder is enough, even if others hold parts of an issue.
    if (issues.size() == 1) {
        chosen = issues[0];
        return true;
    }
    if (issues.size() > 1) {
        std::vector<std::string> shown;
        for (const std::string& f : issues) shown.push_back(shown_folder(f));
        problem = port_text_with("%s holds %s issues (in %s); unpack the one you want and open its folder",
                                 {source, std::to_string(issues.size()), name_list(shown)});
        return false;
    }
    // The message is built up from what the listing did find, so the reader can see why a source
    // that looks right was refused.
    problem = port_text_with("%s holds no issue: no folder in it has vemi8txt.dat, vemi8.-6- and vemi8.-5-", {source});
    std::vector<std::string> found;
    for (const std::string& folder : partial)
        for (const std::string& path : listing.folders.at(folder))
            if (!path.empty()) found.push_back(path);
    if (!found.empty()) problem += port_text_with("; found only %s", {name_list(found)});
    if (!listing.not_files.empty()) problem += port_text_with("; not plain files: %s", {name_list(listing.not_files)});
    if (!listing.unsafe.empty())
        problem += port_text_with("; members with unsafe names, never unpacked: %s", {name_list(listing.unsafe)});
    return false;
}

// A new file of the destination, never one that was there, never through a link.
int create_in(const std::string& dest, int index, std::string& problem)
{
    // The name is taken from the table and not from the member, so the archive's spelling never
    // reaches the destination. The caller closes the descriptor.
    const std::string path = dest + "/" + ISSUE_FILE_NAMES[index];
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) problem = port_text_with("cannot write %s: %s", {path, error_text()});
    return fd;
}

// write may take fewer bytes than it was offered: if it takes 40000 of 65536, the next turn offers
// the other 25536. An interrupted call is repeated, and a result of zero counts as failure, which
// keeps the loop from turning forever.
bool write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Meant for a folder that unpack_issue has just made: it deletes the issue's names, whether or not
// they were written, and then the emptied folder.
void remove_folder(const std::string& dest)
{
    for (const char* name : ISSUE_FILE_NAMES) unlink((dest + "/" + name).c_str());
    rmdir(dest.c_str());
}

// ---- archives, through libarchive ----

struct ArchiveCloser {
    // Freeing the handle closes the file as well, so the early returns of the functions below need
    // no cleanup of their own.
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveCloser>;

// libarchive's own words on what went wrong; it may have none.
std::string error_of(const Archive& a)
{
    const char* said = archive_error_string(a.get());
    return said != nullptr ? said : port_text("no reason given");
}

// A handle reads its archive once from front to back, so list_archive and unpack_archive each open
// their own. An empty pointer means that `problem` is set.
Archive open_archive(const std::string& source, std::string& problem)
{
    Archive a(archive_read_new());
    archive_read_support_filter_all(a.get());
    // Every kind of archive libarchive reads but mtree, which takes any
    // text file for a list of files.
    for (int (*format)(archive*) :
         {archive_read_support_format_zip, archive_read_support_format_lha, archive_read_support_format_tar,
          archive_read_support_format_cpio, archive_read_support_format_7zip, archive_read_support_format_rar,
          archive_read_support_format_rar5, archive_read_support_format_cab, archive_read_support_format_ar,
          archive_read_support_format_iso9660, archive_read_support_format_xar})
        format(a.get());
    if (archive_read_open_filename(a.get(), source.c_str(), 64 * 1024) != ARCHIVE_OK) {
        problem = port_text_with("%s is no archive that can be read (%s)", {source, error_of(a)});
        return nullptr;
    }
    return a;
}

enum class MemberRead { member, end, damaged };

// The next member's header; a damaged archive is named in `problem`.
MemberRead next_member(const Archive& a, const std::string& source, archive_entry** entry, std::string& problem)
{
    const int status = archive_read_next_header(a.get(), entry);
    if (status == ARCHIVE_EOF) return MemberRead::end;
    // Warnings and lesser failures still count as a member; only a fatal status means that the
    // archive cannot be read any further.
    if (status != ARCHIVE_FATAL) return MemberRead::member;
    problem = port_text_with("%s is damaged: %s", {source, error_of(a)});
    return MemberRead::damaged;
}

bool list_archive(const std::string& source, Listing& listing, std::string& problem)
{
    Archive a = open_archive(source, problem);
    if (!a) return false;
    archive_entry* entry = nullptr;
    for (;;) {
        // No member data is read in this pass; libarchive skips it on the way to the next header.
        const MemberRead read = next_member(a, source, &entry, problem);
        if (read == MemberRead::damaged) return false;
        if (read == MemberRead::end) break;
        const char* path = archive_entry_pathname(entry);
        if (path == nullptr) continue;
        // A hard link can carry the type of a regular file while its contents belong to another
        // member, so the type alone does not settle it.
        const bool plain = archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr;
        add_member(listing, path, plain);
    }
    return true;
}

bool unpack_archive(const std::string& source, const std::string& folder, const std::string& dest, std::string& problem)
{
    Archive a = open_archive(source, problem);
    if (!a) return false;
    // Marks by index what has been written in full. A later member of the same name is skipped, so
    // create_in does not run into a file this pass made.
    bool done[ISSUE_FILE_COUNT] = {};
    uint64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    archive_entry* entry = nullptr;
    for (;;) {
        const MemberRead read = next_member(a, source, &entry, problem);
        if (read == MemberRead::damaged) return false;
        if (read == MemberRead::end) break;
        const char* path = archive_entry_pathname(entry);
        std::string member_folder, name;
        int index = 0;
        // The archive is read anew, so each member passes the tests of the listing again, with the
        // chosen folder added. Their order matters: member_parts fills `name`, and
        // is_issue_file_name sets `index` before `done` is looked up with it.
        if (path == nullptr || !member_parts(path, member_folder, name) || member_folder != folder
            || !is_issue_file_name(name, index) || done[index] || archive_entry_filetype(entry) != AE_IFREG
            || archive_entry_hardlink(entry) != nullptr)
            continue;
        // A declared size gives an early refusal before a file is made. It may be absent or wrong,
        // so the bytes are counted again as they arrive.
        if (archive_entry_size_is_set(entry) && static_cast<uint64_t>(archive_entry_size(entry)) > UNPACK_FILE_LIMIT) {
            problem = port_text_with("%s: %s is %s bytes, more than an issue file may have (16 MB)",
                                     {source, path, std::to_string(archive_entry_size(entry))});
            return false;
        }
        const int fd = create_in(dest, index, problem);
        if (fd < 0) return false;
        uint64_t size = 0;
        bool ok = true;
        for (;;) {
            // Zero is the end of the member. libarchive's warnings are negative too, so even a
            // warning while data is read ends the unpacking.
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                problem = port_text_with("%s: %s is damaged (%s)", {source, path, error_of(a)});
                ok = false;
                break;
            }
            size += static_cast<uint64_t>(n);
            total += static_cast<uint64_t>(n);
            // Tested before the write, so what is over the bound never reaches the disk. The total
            // is a bound of its own: by the figures in the message, five files of 16 MB would make
            // 80 MB although none is too large by itself.
            if (size > UNPACK_FILE_LIMIT || total > UNPACK_TOTAL_LIMIT) {
                problem = port_text_with("%s: %s unpacks to more than an issue file may have (16 MB, 64 MB in all)",
                                         {source, path});
                ok = false;
                break;
            }
            if (!write_all(fd, buffer.data(), static_cast<std::size_t>(n))) {
                problem = port_text_with("cannot write into %s: %s", {dest, error_text()});
                ok = false;
                break;
            }
        }
        // close can report a write error that was held back until now. It is called even after a
        // failure, to release the descriptor, but then the earlier message is kept.
        if (close(fd) != 0 && ok) {
            problem = port_text_with("cannot write into %s: %s", {dest, error_text()});
            ok = false;
        }
        if (!ok) return false;
        done[index] = true;
    }
    // The listing saw these files, but this pass has to have written them too. The music pieces
    // are not asked for.
    for (int i = 0; i < ISSUE_DATA_FILE_COUNT; ++i) {
        if (!done[i]) {
            problem = port_text_with("%s: the issue's %s could not be read from it", {source, ISSUE_FILE_NAMES[i]});
            return false;
        }
    }
    return true;
}

// ---- diskette images, through mtools run as programs of their own ----

// Runs `argv` without a shell, its input empty, and keeps what it prints
// (standard output and errors) up to a bound. Its exit status, or -1 when
// it could not be started, printed too much or took too long.
int run_tool(const std::vector<std::string>& argv, std::string& output)
{
    int pipe_fds[2];
    // The flag closes both ends in the tool when execvp succeeds; the copies made by dup2 do not
    // carry it and remain as the tool's output.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
        dup2(pipe_fds[1], STDOUT_FILENO);
        dup2(pipe_fds[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. 127 is the shell's status for a command not found, and
        // list_image looks for it. _exit leaves out the exit handlers and stdio buffers that the
        // child shares from its parent.
        _exit(127);
    }
    // As long as the parent held a writing end of its own, read would never report the end of the
    // output.
    close(pipe_fds[1]);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool cut = false;
    char chunk[4096];
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The time left is worked out anew on each turn, so the bound covers all waits together:
        // after 12.5 seconds, 30000 - 12500 leaves 17500 ms. The monotonic clock does not jump
        // when the system time is set.
        const long left_ms =
            TOOL_SECONDS * 1000L - ((now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L);
        pollfd p{pipe_fds[0], POLLIN, 0};
        // The test for time left comes first because poll takes a negative timeout as leave to
        // wait forever.
        if (left_ms <= 0 || poll(&p, 1, static_cast<int>(left_ms)) == 0) {
            cut = true;
            break;
        }
        const ssize_t n = read(pipe_fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(chunk, static_cast<std::size_t>(n));
        // Tested after the append, so the output can pass the bound by up to one chunk.
        if (output.size() > TOOL_OUTPUT_LIMIT) {
            cut = true;
            break;
        }
    }
    close(pipe_fds[0]);
    // The kill must come before waitpid, which would otherwise last as long as the tool keeps
    // running.
    if (cut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool ended by a signal has no exit status and counts as failed, like one that was cut off.
    if (cut || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// For text without a newline, find gives npos and substr takes all of it. The cut at 200 bytes
// keeps a tool's long output from swamping the message.
std::string first_line(const std::string& text)
{
    const std::string line = text.substr(0, text.find('\n'));
    return line.size() > 200 ? line.substr(0, 200) : line;
}

bool list_image(const std::string& source, Listing& listing, std::string& problem)
{
    std::string output;
    // `-/` goes into subfolders, `-b` prints one full path a line, and `::` stands for the image
    // named after `-i`.
    const int status = run_tool({"mdir", "-/", "-b", "-i", source, "::"}, output);
    if (status == 127) {
        problem = port_text_with("reading the diskette image %s needs mtools (mdir, mcopy), which is not installed",
                                 {source});
        return false;
    }
    // mdir answers an empty diskette with "File "::" not found".
    if (status == 1 && output.find("not found") != std::string::npos) return true;
    if (status != 0) {
        problem = port_text_with("the diskette image %s cannot be read: %s", {source, first_line(output)});
        return false;
    }
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Errors share the pipe with the listing, so only lines beginning with `::/` count, and a
        // closing slash marks a folder. `::/ISSUE/VEMI8.-3-` goes on as `ISSUE/VEMI8.-3-`. The
        // prefix test comes first because back() needs a line that is not empty.
        if (line.rfind("::/", 0) != 0 || line.back() == '/') continue;
        // A DOS file system has neither links nor devices, so what is listed counts as a plain
        // file.
        add_member(listing, line.substr(3), true);
    }
    return true;
}

bool unpack_image(const std::string& source, const Listing& listing, const std::string& folder, const std::string& dest,
                  std::string& problem)
{
    // `folder` must be one that choose_folder took from this same listing; at() throws for any
    // other.
    const auto& files = listing.folders.at(folder);
    for (int i = 0; i < ISSUE_FILE_COUNT; ++i) {
        if (files[i].empty()) continue;
        const std::string target = dest + "/" + ISSUE_FILE_NAMES[i];
        std::string output;
        // `-n` lets mcopy overwrite without asking, since with an empty input nobody could answer.
        // The member is named as the diskette spells it, the target as the table does.
        if (run_tool({"mcopy", "-n", "-i", source, "::/" + files[i], target}, output) != 0) {
            problem = port_text_with("cannot copy %s out of the diskette image %s: %s",
                                     {files[i], source, first_line(output)});
            return false;
        }
        struct stat st {};
        // A status of 0 is not enough: the file has to be there, and lstat makes sure that it is
        // not a link.
        if (lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            problem = port_text_with("cannot copy %s out of the diskette image %s", {files[i], source});
            return false;
        }
    }
    return true;
}

// The size is tested first, which spares opening most other files. 1474560 bytes make 2880 whole
// sectors and pass the remainder test; one byte more would not.
bool looks_like_floppy_image(const std::string& path, uint64_t size)
{
    if (size < FLOPPY_IMAGE_MIN_BYTES || size > FLOPPY_IMAGE_MAX_BYTES || size % SECTOR_BYTES != 0) return false;
    // Without O_NONBLOCK the open could hang if the path had become a pipe since it was examined.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char boot[SECTOR_BYTES];
    const bool read_whole = pread(fd, boot, sizeof boot, 0) == static_cast<ssize_t>(sizeof boot);
    close(fd);
    if (!read_whole) return false;
    // A DOS boot sector: a jump, 512 bytes a sector in its parameter block
    // and the closing signature 55h AAh.
    const bool jump = boot[0] == 0xEB || boot[0] == 0xE9;
    // The low byte comes first: 00h 02h gives 0 | (2 << 8) = 512.
    const unsigned sector = boot[11] | (boot[12] << 8);
    return jump && sector == SECTOR_BYTES && boot[510] == 0x55 && boot[511] == 0xAA;
}

}  // namespace

bool issue_source_kind(const std::string& path, IssueSourceKind& kind, std::string& problem)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        problem = port_text_with("the issue %s cannot be opened: %s", {path, error_text()});
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        kind = IssueSourceKind::folder;
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        problem =
            port_text_with("the issue %s is neither a folder nor a file (an archive or a diskette image)", {path});
        return false;
    }
    // Any plain file that is not recognised as a diskette counts as an archive; whether it can be
    // read as one shows only when open_archive tries.
    kind = looks_like_floppy_image(path, static_cast<uint64_t>(st.st_size)) ? IssueSourceKind::floppy_image
                                                                            : IssueSourceKind::archive;
    return true;
}

bool unpack_issue(const std::string& source, IssueSourceKind kind, const std::string& dest, std::string& issue_folder,
                  std::string& problem)
{
    Listing listing;
    const bool image = kind == IssueSourceKind::floppy_image;
    if (!(image ? list_image(source, listing, problem) : list_archive(source, listing, problem))) return false;
    if (!choose_folder(listing, source, issue_folder, problem)) return false;
    // Made only after a folder was chosen, so a refused source leaves nothing behind. mkdir fails
    // if `dest` exists, and that return skips remove_folder, so a folder that was already there is
    // not touched.
    if (mkdir(dest.c_str(), 0755) != 0) {
        problem = port_text_with("cannot make the folder %s: %s", {dest, error_text()});
        return false;
    }
    const bool ok = image ? unpack_image(source, listing, issue_folder, dest, problem)
                          : unpack_archive(source, issue_folder, dest, problem);
    if (!ok) remove_folder(dest);
    return ok;
}

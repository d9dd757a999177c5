// Speech from the window under Xvfb, heard by a real speech-dispatcher of
// the test's own (its own configuration, socket and output module): the
// module writes each text it is asked to say to a file instead of a sound
// card. Also the window with that service missing or not answering.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/cp437.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_article.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::wait_for;

constexpr int WAIT_S = 30;

// speech-dispatcher on a socket in `dir`, speaking into `dir`/said.txt: the
// generic module runs a shell command for each part of a text (it cuts
// texts at sentences), which appends the part as it is, so the file holds
// the texts exactly. Audio goes to ALSA's null device (no sound card needed).
struct SpeechService {
    fs::path dir;
    pid_t pid = -1;

    fs::path socket() const { return dir / "speechd.sock"; }
    fs::path said_file() const { return dir / "said.txt"; }
    std::string said() const { return fs::exists(said_file()) ? read_file(said_file()) : std::string(); }

    bool start(const fs::path& where)
    {
        dir = where;
        fs::create_directories(dir / "conf" / "modules");
        std::ofstream(dir / "conf" / "speechd.conf") << "LogLevel 3\nLogDir \"" << dir.string() << "\"\n"
                                                     << "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n"
                                                     << "AddModule \"file\" \"sd_generic\" \"file.conf\"\n"
                                                     << "DefaultModule file\n";
        std::ofstream(dir / "conf" / "modules" / "file.conf")
            << "GenericExecuteSynth \"printf '%s' \\'$DATA\\' >> " << said_file().string() << "\"\n"
            << "AddVoice \"de\" \"MALE1\" \"plain\"\nAddVoice \"en\" \"MALE1\" \"plain\"\n"
            << "GenericLanguage \"de\" \"german\" \"utf-8\"\nGenericLanguage \"en\" \"english\" \"utf-8\"\n";
        test_support::ChildSetup setup;
        setup.program = "speech-dispatcher";
        setup.arguments = {"-C", (dir / "conf").string(), "-s", "-t", "0", "-S", socket().string(),
                           "-P", (dir / "speechd.pid").string()};
        setup.environment = {"HOME=" + dir.string()};
        pid = test_support::start_in_background(setup, (dir / "speechd.out").string(), (dir / "speechd.err").string());
        return pid > 0 && wait_for([&] { return fs::exists(socket()); }, WAIT_S);
    }
    void stop()
    {
        if (pid <= 0) return;
        kill(-pid, SIGTERM);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~SpeechService() { stop(); }
};

// The text a line shows, as the speech says it: UTF-8, without blanks at
// either end.
std::string spoken_form(const std::string& cp437)
{
    char utf8[1024];
    std::string text(utf8, cp437_to_utf8(cp437.data(), cp437.size(), utf8, sizeof utf8));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The lines said, one a line of the file.
std::vector<std::string> said_lines(const std::string& said)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = said.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(said.substr(start, end - start));
    return lines;
}

// Past where the last of `lines` (blank ones left out) was said, each as a
// whole line after the one before, from line `from` of what was said on;
// -1 when one is not, with that line in *missing.
long find_in_order(const std::vector<std::string>& said, const std::vector<std::string>& lines, long from,
                   std::string* missing)
{
    std::size_t at = static_cast<std::size_t>(from);
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        while (at < said.size() && said[at] != line) ++at;
        if (at == said.size()) {
            *missing = line;
            return -1;
        }
        ++at;
    }
    return static_cast<long>(at);
}

struct SpeechWindow : testing::Test {
    test_support::XvfbSession xvfb;
    test_support::ScratchDir scratch{"sdl-speech"};
    const fs::path& dir = scratch.path();
    SpeechService speech;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "speech-dispatcher"})
            if (!test_support::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        fs::create_directories(dir / "magazine");
        if (!test_support::copy_demo_reader(VEMI_MAGAZINE_DIR, dir / "magazine"))
            GTEST_SKIP() << "the magazine directory is not built";
        xvfb.screen = "1024x768x24";
        ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        speech.stop();
        xvfb.stop();
        if (HasFailure()) scratch.keep();
    }

    // The reader on the long article in the window, paged twice, speaking
    // to `address` (a socket path).
    test_support::ProgramRun read_long_article(const std::string& address, std::string* page_script = nullptr)
    {
        std::string script = test_support::READER_START;
        script += test_support::key_step(81);
        script += test_support::key_step(81);
        script += "snap paged.png\nquit\n";
        if (page_script != nullptr) *page_script = script;
        test_support::RunOptions options;
        options.script = script;
        options.timeout_ms = 120000;
        options.environment = {"VEMI_HOST=sdl",      "DISPLAY=" + xvfb.display, "VEMI_SPEECH=on",
                               "LANGUAGE=en",        "HOME=" + dir.string(),   "XDG_CONFIG_HOME=" + dir.string(),
                               "SPEECHD_ADDRESS=unix_socket:" + address};
        const fs::path magazine = dir / "magazine";
        return test_support::run_program(magazine.string(), (magazine / "vemi8.-1-").string(),
                                         {"vemi8.-1-", test_support::LONG_ARTICLE}, options);
    }
};

TEST_F(SpeechWindow, TheReaderSaysEachPageItTurnsToLineByLine)
{
    ASSERT_TRUE(speech.start(dir / "speech")) << read_file(dir / "speech" / "speechd.err");
    const test_support::ProgramRun run = read_long_article(speech.socket().string());
    ASSERT_EQ(run.status, 0) << run.describe();
    const std::vector<std::string> article =
        test_support::article_lines(read_file(dir / "magazine" / "vemi8txt.dat"), test_support::LONG_ARTICLE);
    ASSERT_GT(article.size(), 75u);
    std::vector<std::string> pages[3];
    for (std::size_t i = 0; i < 75; ++i) pages[i / 25].push_back(spoken_form(test_support::stripped_line(article[i])));
    // Each page's lines in order, the pages one after the other.
    long at = 0;
    for (int page = 0; page < 3; ++page) {
        std::string missing;
        long past = -1;
        wait_for([&] { return (past = find_in_order(said_lines(speech.said()), pages[page], at, &missing)) >= 0; },
                 WAIT_S);
        ASSERT_GE(past, 0) << "page " << page + 1 << " not said in order from '" << missing << "'; said:\n"
                           << speech.said();
        at = past;
    }
}

}  // namespace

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

#include "magtext/contents.h"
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
        setup.arguments = {"-C", (dir / "conf").string(),       "-s", "-t", "0", "-S", socket().string(),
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
        if (!fs::exists(fs::path(VEMI_MAGAZINE_DIR) / "vemi8.exe")) GTEST_SKIP() << "the magazine is not built";
        fs::create_directories(dir / "magazine");
        for (const fs::directory_entry& e : fs::directory_iterator(VEMI_MAGAZINE_DIR))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / "magazine" / e.path().filename());
        // 9/10 of this screen is 1440 x 960: the window is 1280 x 960, twice
        // the picture.
        xvfb.screen = "1600x1067x24";
        ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        speech.stop();
        xvfb.stop();
        if (HasFailure()) scratch.keep();
    }

    test_support::RunOptions window_run(const std::string& script, const std::string& address,
                                        const char* speech_setting = "on") const
    {
        test_support::RunOptions options;
        options.script = script;
        options.timeout_ms = 120000;
        options.environment = {"VEMI_HOST=sdl",
                               "DISPLAY=" + xvfb.display,
                               std::string("VEMI_SPEECH=") + speech_setting,
                               "LANGUAGE=en",
                               "HOME=" + dir.string(),
                               "XDG_CONFIG_HOME=" + dir.string(),
                               "SPEECHD_ADDRESS=unix_socket:" + address};
        return options;
    }

    // The reader on the long article in the window, paged twice, speaking
    // to `address` (a socket path); its last page in paged.png.
    test_support::ProgramRun read_long_article(const std::string& address, const char* speech_setting = "on") const
    {
        std::string script = test_support::READER_START;
        script += test_support::key_step("page-down");
        script += test_support::key_step("page-down");
        script += "snap paged.png\nquit\n";
        const fs::path magazine = dir / "magazine";
        return test_support::run_program(magazine.string(), (magazine / "vemi8.-1-").string(),
                                         {"vemi8.-1-", test_support::LONG_ARTICLE},
                                         window_run(script, address, speech_setting));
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

// The menu's list, then the pointer moved by the desktop (xdotool) onto
// the list's rows 1, 2 and 3, each once the title before was heard.
TEST_F(SpeechWindow, TheMenuSaysEachTitleThePointerMovesOnto)
{
    if (!test_support::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(speech.start(dir / "speech")) << read_file(dir / "speech" / "speechd.err");
    static ContentsList contents;
    std::FILE* f = std::fopen((dir / "magazine" / "vemi8txt.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    read_contents(f, contents);
    std::fclose(f);
    std::vector<std::string> titles;
    for (int row = 1; row <= 3; ++row) {
        ASSERT_NE(contents.names[row][0], '@') << "row " << row << " holds a heading, not an article";
        titles.push_back(spoken_form(test_support::stripped_line(contents.titles[row])));
    }
    // The last line of the list on its first page: the list has been said.
    // The titles as shown: their mark-up taken out.
    const std::string list_end = spoken_form(test_support::stripped_line(contents.titles[23]));

    long list_said = -1;
    int pointed = 0;
    std::string window;
    const auto drive = [&](pid_t) {
        const std::vector<std::string> said = said_lines(speech.said());
        std::string missing;
        if (list_said < 0) {
            list_said = find_in_order(said, {list_end}, 0, &missing);
            if (list_said < 0) return;
        } else if (pointed <= 3 && find_in_order(said, titles, list_said, &missing) >= 0) {
            if (pointed == 3) test_support::xdotool(xvfb.display, "key Escape");
            pointed = 4;
            return;
        } else if (pointed > 0 && pointed <= 3 && missing != titles[static_cast<std::size_t>(pointed)]) {
            return;  // the title pointed at not heard yet
        }
        if (pointed >= 3) return;
        if (window.empty()) window = test_support::find_window(xvfb.display, "^VEMi-MaGSYSTEM");
        // Driver line 272 + 16 row + 8, picture line that less 191, twice.
        const int y = 2 * (272 + 16 * (pointed + 1) + 8 - 191);
        test_support::xdotool(xvfb.display, "mousemove --window " + window + " 600 " + std::to_string(y));
        ++pointed;
    };
    test_support::RunOptions options =
        window_run("wait-mode 0x101 10000\nwait-stable 300 10000\nkey 57\nwait-stable 300 10000\nwait-mode 3 60000\n",
                   speech.socket().string());
    options.while_running = drive;
    const fs::path magazine = dir / "magazine";
    const test_support::ProgramRun run =
        test_support::run_program(magazine.string(), (magazine / "vemi8.exe").string(), {"vemi8.exe"}, options);
    EXPECT_EQ(pointed, 4) << "said:\n" << speech.said();
    EXPECT_GE(find_in_order(said_lines(speech.said()), titles, list_said, &window), 0)
        << "not said after the list: " << window << "\nsaid:\n"
        << speech.said();
    EXPECT_FALSE(run.timed_out) << run.describe();
}

// Without a service, and with one that takes the connection and never
// answers, the reader runs as it does with speech off: the same last page,
// no hang; the fault is named once (and speech off names nothing, nor
// connects to the silent one).
TEST_F(SpeechWindow, AMissingOrSilentServiceLeavesTheRunAsItIs)
{
    const std::string silent_path = (dir / "silent.sock").string();
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(silent_path.size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", silent_path.c_str());
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 8), 0);  // connections wait in the backlog, unanswered

    struct Case {
        const char* what;
        std::string address;
        const char* speech;
        const char* named;
    };
    const Case cases[] = {
        {"speech off", silent_path, "off", "no speech"},
        {"no service", (dir / "none.sock").string(), "on", "no speech: the speech service cannot be reached"},
        {"a silent service", silent_path, "on", "no speech: the speech service does not answer"},
    };
    std::string shown_before;
    for (const Case& c : cases) {
        const test_support::ProgramRun run = read_long_article(c.address, c.speech);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.describe();
        const std::string page = read_file(dir / "magazine" / "paged.png");
        ASSERT_FALSE(page.empty()) << c.what;
        if (!shown_before.empty()) {
            EXPECT_EQ(page, shown_before) << c.what << ": another last page";
        }
        shown_before = page;
        std::size_t named = 0;
        for (std::size_t at = run.err.find(c.named); at != std::string::npos; at = run.err.find(c.named, at + 1))
            ++named;
        EXPECT_EQ(named, std::string(c.speech) == "off" ? 0u : 1u) << c.what << ": " << run.err;
    }
    close(silent);
}

}  // namespace

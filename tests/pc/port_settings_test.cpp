// The port's settings file: values, the environment over the file, and bad
// lines and values named with file, line and key while the default is used.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/port_settings.h"

namespace fs = std::filesystem;

namespace {

// Gives a test a settings file of its own and an environment without the two variables, which
// would otherwise win over the file.
struct PortSettings : testing::Test {
    fs::path path;
    void SetUp() override
    {
        // The process id keeps test processes running side by side from sharing a file.
        path = fs::path(testing::TempDir()) / ("port_settings_" + std::to_string(getpid()) + ".conf");
        unsetenv("VEMI_TEST_MODE");
        unsetenv("VEMI_PAPER_SIZE");
    }
    void TearDown() override
    {
        fs::remove(path);
        unsetenv("VEMI_TEST_MODE");
        unsetenv("VEMI_PAPER_SIZE");
    }
    // Returns the parsed settings and puts into messages just what the parsing said. Complaints
    // from later lookups need a capture of their own.
    PortSettingsFile read(const std::string& text, std::string* messages)
    {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before it is read back.
        std::ofstream(path) << text;
        testing::internal::CaptureStderr();
        PortSettingsFile file = read_port_settings(path.string());
        *messages = testing::internal::GetCapturedStderr();
        return file;
    }
};

TEST_F(PortSettings, ValuesCommentsAndTheEnvironmentOverTheFile)
{
    std::string messages;
    PortSettingsFile file =
        read("# the window\n  test-mode =  window  \n\npaper-size = a4 # not a comment\n", &messages);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(port_setting_in(file, "test-mode", "x"), "window");
    EXPECT_EQ(port_setting_in(file, "paper-size", "x"), "a4 # not a comment");
    EXPECT_EQ(port_setting_in(file, "absent", "fallback"), "fallback");
    // Set after the file was read and still obeyed: the environment is consulted at each lookup.
    // The key test-mode maps to VEMI_TEST_MODE.
    setenv("VEMI_TEST_MODE", "terminal", 1);
    EXPECT_EQ(port_setting_in(file, "test-mode", "x"), "terminal");
    EXPECT_EQ(port_setting_choice_in(file, "test-mode", "auto", {"auto", "terminal", "window"}), "terminal");
}

TEST_F(PortSettings, ABadLineIsNamedWithFileLineAndKeyAndTheDefaultHolds)
{
    struct Case {
        const char* line;
        const char* key_named;
    };
    const Case cases[] = {
        {"test-mode window", "key 'test-mode window'"},
        {"Test-Mode = window", "key 'Test-Mode'"},
        {"= window", "key ''"},
    };
    for (const Case& c : cases) {
        std::string messages;
        PortSettingsFile file = read(std::string("# first\n") + c.line + "\n", &messages);
        EXPECT_NE(messages.find(path.string() + ":2: " + c.key_named), std::string::npos) << messages;
        EXPECT_EQ(port_setting_choice_in(file, "test-mode", "auto", {"auto", "window"}), "auto") << c.line;
    }
}

TEST_F(PortSettings, AValueOutsideTheChoicesIsNamedOnceAndTheDefaultIsUsed)
{
    std::string messages;
    PortSettingsFile file = read("\n\ntest-mode = tty\n", &messages);
    testing::internal::CaptureStderr();
    EXPECT_EQ(port_setting_choice_in(file, "test-mode", "auto", {"auto", "terminal", "window"}), "auto");
    EXPECT_EQ(port_setting_choice_in(file, "test-mode", "auto", {"auto", "terminal", "window"}), "auto");
    messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages,
              "vemi: " + path.string()
                  + ":3: key 'test-mode': 'tty' is not one of auto, terminal, window; the default 'auto' is used\n");

    // A bad value from the environment is reported under the variable's name in place of file and
    // line, even though the file's value for this key was already reported.
    setenv("VEMI_TEST_MODE", "fullscreen", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(port_setting_choice_in(file, "test-mode", "auto", {"auto", "window"}), "auto");
    messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("VEMI_TEST_MODE: key 'test-mode': 'fullscreen'"), std::string::npos) << messages;
}

// A file that does not exist is the same as an empty one: no values, and lookups return their
// fallback.
TEST_F(PortSettings, AMissingFileSetsNothing)
{
    PortSettingsFile file = read_port_settings((path.string() + ".absent"));
    EXPECT_TRUE(file.values.empty());
    EXPECT_EQ(port_setting_in(file, "test-mode", "auto"), "auto");
}

}  // namespace

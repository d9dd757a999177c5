// start.exe driven through pipes: the dialogue, vemi8.cfg and the programs
// it starts, with their arguments and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include "start_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The keys answer in the order of the questions: device 1, piece 2, j for the intro, then x as the
// key that ends the closing note. The file has another order, intro byte first ('0' plays it, '1'
// skips it), then device, then piece, so "12jx" gives "012". The piece digit also picks the music
// file: 1 becomes vemi8.-3- and 2 becomes vemi8.-4-.
TEST_F(StartExe, FirstRunAsksWritesFileInItsOwnOrderAndStartsIntroAndPlayer)
{
    set_status("vemi8.-2-", 7);
    const PipedRun result = run("12jx");
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_PIECE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
    EXPECT_EQ(settings(), "012");
    EXPECT_EQ(take_calls(), (Calls{INTRO_CALL, player_call("vemi8.-4-", '1')}));
    EXPECT_EQ(result.status, 7) << "start.exe ends with the player's status";
}

// Device 5 needs no piece, so "5J " answers device, intro and closing note, and the menu starts
// directly instead of through the player. The capital J counts like j.
TEST_F(StartExe, NoSoundSkipsThePieceAndStartsTheMenuItself)
{
    set_status("vemi8.exe", 3);
    const PipedRun result = run("5J ");
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
    const std::string file = settings();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file.substr(0, 2), "05");
    EXPECT_EQ(file[2], '1') << "the piece byte without sound";
    EXPECT_EQ(take_calls(), (Calls{INTRO_CALL, MENU_CALL}));
    EXPECT_EQ(result.status, 3);
}

TEST_F(StartExe, NoIntroNowAndInLaterRunsWhichAskNothing)
{
    const PipedRun first = run("31n\n");
    EXPECT_EQ(settings(), "131");
    EXPECT_EQ(take_calls(), (Calls{player_call("vemi8.-3-", '3')}));
    EXPECT_EQ(first.status, 0);

    // The second run gets empty input. If it asked anything, it would end with status 1 and start
    // no program, so the recorded call shows that the saved "131" decided alone.
    const PipedRun later = run("");
    EXPECT_EQ(later.output, "") << "a run with settings asks nothing";
    EXPECT_EQ(take_calls(), (Calls{player_call("vemi8.-3-", '3')}));
    EXPECT_EQ(settings(), "131");
}

TEST_F(StartExe, EveryDeviceAndPieceReachesThePlayer)
{
    struct Case {
        std::string keys;
        std::string file;
        Calls calls;
    };
    const Case cases[] = {
        {"11j ", "011", {INTRO_CALL, player_call("vemi8.-3-", '1')}},
        {"22n ", "122", {player_call("vemi8.-4-", '2')}},
        {"31N ", "131", {player_call("vemi8.-3-", '3')}},
        {"42j ", "042", {INTRO_CALL, player_call("vemi8.-4-", '4')}},
    };
    // The first case leaves a usable vemi8.cfg behind, so without /s the later cases would ask
    // nothing. take_calls empties the record, which keeps one case's calls out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys, {"/s"});
        EXPECT_EQ(settings(), c.file);
        EXPECT_EQ(take_calls(), c.calls);
    }
}

TEST_F(StartExe, OnlyAnExactLowerCaseSwitchFirstRunsTheDialogueAgain)
{
    struct Case {
        std::vector<std::string> arguments;
        bool asks;
    };
    const Case cases[] = {
        {{"/s"}, true},   {{"/s", "extra"}, true}, {{"/S"}, false},
        {{"/s "}, false}, {{"s"}, false},          {{"x", "/s"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        // "153" is usable: no intro, device 5, and a third byte that does not matter without
        // sound. It is written anew for each case, since a run that asks replaces it with "022".
        write_settings("153");
        const PipedRun result = run("22j ", c.arguments);
        if (c.asks) {
            EXPECT_EQ(result.output.rfind(QUESTION_DEVICE, 0), 0u) << result.output;
            EXPECT_EQ(settings(), "022") << "the file is rewritten";
            EXPECT_EQ(take_calls(), (Calls{INTRO_CALL, player_call("vemi8.-4-", '2')}));
        } else {
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(settings(), "153");
            EXPECT_EQ(take_calls(), (Calls{MENU_CALL}));
        }
    }
}

// Ignored keys precede each answer: 3 is taken as the device, then 3, 0 and CR are passed over
// before 2 picks the piece, yYa9 before J, and q ends the note. The literal is split after \x1b
// because the hex escape would otherwise swallow the 3 that follows.
TEST_F(StartExe, OtherKeysAreIgnoredWithoutOutput)
{
    // 'y' and 'Y' are not answers; neither is 0, 6, a letter or a line end.
    const PipedRun result =
        run("0 6\nx\x1b"
            "3"
            "30\r2"
            "yYa9"
            "J"
            "q");
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_PIECE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
    EXPECT_EQ(settings(), "032");
}

TEST_F(StartExe, ExitStatusIsTheLastProgramsOr255WhenItCannotStart)
{
    struct Case {
        std::string settings;
        std::string missing;
        int status;
        Calls calls;
        std::string said;
    };
    const Case cases[] = {
        {"051", "vemi8.exe", 255, {INTRO_CALL}, "vemi8.exe kann nicht gestartet werden - start.exe wird beendet.\n"},
        {"012", "vemi8.-2-", 255, {INTRO_CALL}, "vemi8.-2- kann nicht gestartet werden - start.exe wird beendet.\n"},
        {"051", "vemintro.exe", 9, {MENU_CALL}, ""},
        {"012", "vemintro.exe", 9, {player_call("vemi8.-4-", '1')}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + " without " + c.missing);
        write_settings(c.settings);
        set_status("vemi8.exe", 9);
        set_status("vemi8.-2-", 9);
        // The intro's status 4 turns up in no expected result: the intro neither stops the run nor
        // lends it its exit status.
        set_status("vemintro.exe", 4);
        const std::string kept = magazine.path().string() + "/kept";
        std::filesystem::rename(magazine.path().string() + "/" + c.missing, kept);
        const PipedRun result = run("");
        std::filesystem::rename(kept, magazine.path().string() + "/" + c.missing);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.said) << "the menu or the player is named, the intro is skipped silently";
        EXPECT_EQ(take_calls(), c.calls);
    }
    // A menu that ran and ended with 255 itself is no failed start.
    write_settings("151");
    // Status 255 alone does not tell a failed start from a menu that ended so; the difference is
    // the message, which must be absent here.
    set_status("vemi8.exe", 255);
    const PipedRun result = run("");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.output, "");
}

TEST_F(StartExe, InputEndingBeforeTheLastAnswerEndsWithAMessageAndNoFile)
{
    // Each string runs out at an open question: "" and "x" at the device, "1" at the piece, "12",
    // "5" and "5x" at the intro. As no file is left, each round begins as a first run.
    for (const std::string keys : {"", "x", "1", "12", "5", "5x"}) {
        SCOPED_TRACE("keys '" + keys + "'");
        const PipedRun result = run(keys);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find("Keine Eingabe mehr - start.exe wird beendet.\n"), std::string::npos)
            << result.output;
        EXPECT_FALSE(std::filesystem::exists(settings_path()));
        EXPECT_EQ(take_calls(), Calls{});
    }
}

TEST_F(StartExe, InputEndingInTheDialogueAgainKeepsTheOldFile)
{
    write_settings("131");
    // 2 answers the device and 4 is no piece, so the input ends at the piece question. For "131"
    // to survive, nothing may be written before the last answer is in.
    const PipedRun result = run("24", {"/s"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(settings(), "131");
    EXPECT_EQ(take_calls(), Calls{});
}

TEST_F(StartExe, InputEndingAtTheClosingNoteStillKeepsTheAnswers)
{
    // 1 is ignored at the intro question and n skips the intro, so no key remains for the closing
    // note. There the end of input counts as the key, unlike at the questions.
    const PipedRun result = run("51n");
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
    EXPECT_EQ(settings().substr(0, 2), "15");
    EXPECT_EQ(take_calls(), (Calls{MENU_CALL}));
}

TEST_F(StartExe, BrokenSettingsFileRunsTheDialogue)
{
    // The NUL case passes its length, as a plain literal would end at the NUL, and is split so
    // that \0 does not join the 1 in one octal escape. "1234" fails by its piece 3, not by its
    // length: bytes after a valid third one are accepted.
    const std::string broken[] = {
        std::string(),
        "0",
        "01",
        std::string("0\0"
                    "1",
                    3),
        "061",  // no such device
        "001",
        "013",  // a sound device with no such piece
        "010",
        "1234",
    };
    for (const std::string& file : broken) {
        SCOPED_TRACE("file '" + file + "'");
        write_settings(file);
        const PipedRun result = run("22n ");
        EXPECT_EQ(result.output.rfind(QUESTION_DEVICE, 0), 0u);
        EXPECT_EQ(settings(), "122");
        EXPECT_EQ(take_calls(), (Calls{player_call("vemi8.-4-", '2')}));
    }
}

TEST_F(StartExe, UsableSettingsFileIsTakenAsItStands)
{
    struct Case {
        std::string file;
        Calls calls;
    };
    const Case cases[] = {
        {"x51", {INTRO_CALL, MENU_CALL}},  // any intro byte but '1' plays the intro
        {"15x", {MENU_CALL}},              // the piece means nothing without sound
        {"0412 and more", {INTRO_CALL, player_call("vemi8.-3-", '4')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_settings(c.file);
        const PipedRun result = run("");
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(take_calls(), c.calls);
        EXPECT_EQ(settings(), c.file);
    }
}

TEST_F(StartExe, SettingsThatCannotBeSavedLeaveNoFileAndTheRunGoesOn)
{
    const std::string notice =
        "Die Einstellungen konnten nicht in vemi8.cfg gespeichert werden.\n"
        "Sie gelten nur f\u00fcr diesen Start.\n\n";

    // A directory where the file belongs cannot be replaced by a file.
    std::filesystem::create_directory(settings_path());
    PipedRun result = run("41j ");
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_PIECE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY + notice);
    EXPECT_EQ(take_calls(), (Calls{INTRO_CALL, player_call("vemi8.-3-", '4')}));
    std::filesystem::remove(settings_path());

    // A directory without write permission, for a user who cannot bypass it.
    // start.exe is copied in, so that the user needs no way into the build.
    const std::string own_copy = magazine.path().string() + "/start.exe";
    std::filesystem::copy_file(START_EXE_PATH, own_copy);
    // Write permission goes after the copy, which still needs it. Root bypasses these bits, so
    // under root the program is run as an unprivileged user.
    chmod(magazine.path().string().c_str(), 0555);
    ChildSetup as_nobody = setup();
    as_nobody.program = own_copy;
    as_nobody.as_nobody = geteuid() == 0;
    result = run_piped(as_nobody, "5n ");
    // Deleting entries from the directory needs write permission, so it is given back.
    chmod(magazine.path().string().c_str(), 0700);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.output, QUESTION_DEVICE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY + notice) << result.errors;
    EXPECT_EQ(take_calls(), (Calls{MENU_CALL}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(magazine.path().string()), {}), 4)
        << "only the programs are there: no settings file, no half-written one";
}

}  // namespace

// A first run of start.exe on a terminal with the real music player: the
// dialogue's answers land in vemi8.cfg, the intro and the player start with
// their exact arguments, and the music sounds (SDL's disk audio driver
// writes it to a file) while the menu runs.
#include <filesystem>

#include "start_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST_F(StartExe, FirstRunOnATerminalPlaysTheChosenPieceWhileTheMenuRuns)
{
    std::filesystem::remove(magazine.path().string() + "/vemi8.-2-");
    std::filesystem::copy_file(PLAYER_PATH, magazine.path().string() + "/vemi8.-2-");
    std::filesystem::copy_file(std::string(MUSIC_DIR) + "/quelmira.mod", magazine.path().string() + "/vemi8.-3-");
    std::filesystem::copy_file(std::string(MUSIC_DIR) + "/vorp.mod", magazine.path().string() + "/vemi8.-4-");
    write_file(records.path().string() + "/vemi8.exe.audio", "5000");
    set_status("vemi8.exe", 7);

    ChildSetup s = setup();
    s.environment.push_back("SDL_AUDIODRIVER=disk");
    s.environment.push_back("SDL_DISKAUDIOFILE=" + records.path().string() + "/audio.raw");
    PtyChild child = start_on_pty(s);
    ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
    read_for(child, 100ms);
    send_keys(child, "1");
    ASSERT_TRUE(wait_for_text(child, QUESTION_PIECE)) << child.seen;
    send_keys(child, "2");
    ASSERT_TRUE(wait_for_text(child, QUESTION_INTRO)) << child.seen;
    send_keys(child, "j");
    ASSERT_TRUE(wait_for_text(child, CLOSING_NOTE)) << child.seen;
    send_keys(child, " ");

    EXPECT_EQ(wait_for_end(child), 7) << child.seen;
    close_pty(child);
    EXPECT_EQ(settings(), "012");
    EXPECT_EQ(take_calls(), (std::vector<std::string>{INTRO_CALL, "vemi8.exe\taudio=yes"}))
        << "the player runs the menu while the music sounds";
}

}  // namespace

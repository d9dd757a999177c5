// vemi8.-2- as start.exe runs it: the program runs with its arguments while
// the music sounds (SDL's disk driver writes it to a file), and ends with the
// program's status, with music or without.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "player/device.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace test_support;
using TempDir = test_support::ScratchDir;

class Player : public ::testing::Test {
protected:
    TempDir magazine;
    TempDir records;

    void SetUp() override
    {
        std::filesystem::copy_file(STANDIN_PATH, magazine.path().string() + "/vemi8.exe");
        std::filesystem::copy_file(std::string(MUSIC_DIR) + "/quelmira.mod", magazine.path().string() + "/vemi8.-3-");
        write_file(records.path().string() + "/vemi8.exe.audio", "");
        // The player's own failures end with 1 or 255, so a 6 can only be the program's status
        // passed on.
        write_file(records.path().string() + "/vemi8.exe.status", "6");
    }

    // The magazine folder is the working directory, so arguments can be bare file names. The disk
    // driver needs no sound card; only the ALSA case names a device.
    PipedRun run(const std::vector<std::string>& arguments, const std::string& driver = "disk",
                 const std::string& device = "")
    {
        ChildSetup s;
        s.program = PLAYER_PATH;
        s.arguments = arguments;
        s.directory = magazine.path().string();
        // No script: the host gives the run 10 s and ends with it.
        s.environment = {"VEMI_HOST=headless", "VEMI_SCRIPT=", "VEMI_STANDIN_DIR=" + records.path().string(),
                         "SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + records.path().string() + "/audio.raw"};
        if (!device.empty()) s.environment.push_back("AUDIODEV=" + device);
        PipedRun result = run_piped(s, "");
        EXPECT_FALSE(result.timed_out);
        return result;
    }

    std::string calls() const { return read_file(records.path().string() + "/calls.log"); }
};

TEST_F(Player, RunsTheProgramWhileTheMusicSoundsAndEndsWithItsStatus)
{
    for (const char* device : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(device);
        const PipedRun result = run({"vemi8.-3-", "vemi8.exe", device, "-m"});
        EXPECT_EQ(result.status, 6) << result.output << result.errors;
        EXPECT_EQ(calls(), "vemi8.exe\taudio=yes\n");
        EXPECT_EQ(result.output, "") << "no notice when the music plays";
        std::filesystem::remove(records.path().string() + "/calls.log");
        std::filesystem::remove(records.path().string() + "/audio.raw");
    }
}

// The music stops with its program as a short fade, not a cut: the last
// 5 ms of what went out lie below -40 dBFS, and the sound just before it
// fell under that level was already faded down (a cut ends at the level the
// piece had, about -17 dBFS).
TEST_F(Player, TheMusicEndsWithAFadeAndNoClick)
{
    for (const char* device : {"1", "3"}) {
        SCOPED_TRACE(device);
        std::filesystem::remove(records.path().string() + "/audio.raw");
        const PipedRun result = run({"vemi8.-3-", "vemi8.exe", device, "-m"});
        ASSERT_EQ(result.status, 6) << result.output << result.errors;
        ASSERT_EQ(calls(), "vemi8.exe\taudio=yes\n");
        std::filesystem::remove(records.path().string() + "/calls.log");
        const std::string raw = read_file(records.path().string() + "/audio.raw");
        std::vector<int> frames;  // the louder side of each frame
        // Four bytes make a frame: left low, left high, right low, right high. The bytes pass
        // through uint8_t because a negative char would fill the upper bits in the OR; the cast to
        // int16_t then brings back the sign, so 00h 80h is -32768.
        for (std::size_t i = 0; i + 3 < raw.size(); i += 4) {
            const int left = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
            const int right =
                static_cast<int16_t>(static_cast<uint8_t>(raw[i + 2]) | static_cast<uint8_t>(raw[i + 3]) << 8);
            frames.push_back(std::max(std::abs(left), std::abs(right)));
        }
        // Frames in a millisecond, rounded down: a rate of 44100 gives 44.
        const std::size_t ms = static_cast<std::size_t>(device_sound(device[0]).rate) / 1000;
        ASSERT_GT(frames.size(), 20 * ms) << "no music recorded";
        double energy = 0;
        for (std::size_t i = frames.size() - 5 * ms; i < frames.size(); ++i) energy += double(frames[i]) * frames[i];
        // The mean square against full scale. The small addend keeps the logarithm finite: pure
        // silence comes out as -120 dB.
        const double last_5ms_dbfs = 10 * std::log10(energy / (5 * ms) / (32768.0 * 32768.0) + 1e-12);
        EXPECT_LT(last_5ms_dbfs, -40.0);

        // Full scale times 0.01 and times 0.1, the amplitudes of -40 and -20 dB.
        const int minus_40 = 328, minus_20 = 3277;
        std::size_t last_sound = frames.size();
        while (last_sound > 0 && frames[last_sound - 1] <= minus_40) --last_sound;
        // Also keeps the unsigned start index of the next loop from wrapping below zero.
        ASSERT_GT(last_sound, ms);
        int peak = 0;
        // Half a millisecond before the sound dies away. A cut would leave values around 4600
        // there, the -17 dBFS of the piece, well over the 3277 allowed.
        for (std::size_t i = last_sound - ms / 2; i < last_sound; ++i) peak = std::max(peak, frames[i]);
        EXPECT_LT(peak, minus_20) << "the sound was cut at its level";
    }
}

TEST_F(Player, WithoutMusicTheProgramStillRunsAfterANotice)
{
    // A plain file of permitted size, so only its content can make it unplayable.
    write_file(magazine.path().string() + "/broken", "this is not a module, only some text of no use");
    // No music will come: the program need not wait long for it.
    write_file(records.path().string() + "/vemi8.exe.audio", "300");
    struct Case {
        std::vector<std::string> arguments;
        std::string driver;
        std::string device;
        std::string notice;
    };
    const Case cases[] = {
        {{"vemi8.-4-", "vemi8.exe", "1", "-m"}, "disk", "", "Musikdatei vemi8.-4- nicht gefunden"},
        {{"broken", "vemi8.exe", "2", "-m"}, "disk", "", "Musikdatei broken ist nicht abspielbar"},
        {{"vemi8.-3-", "vemi8.exe", "3", "-m"}, "no-such-driver", "", "Keine Soundausgabe m\u00f6glich"},
        // As without a sound card: ALSA finds no such device, and says so
        // only through the player's notice.
        {{"vemi8.-3-", "vemi8.exe", "4", "-m"}, "alsa", "no_such_pcm", "Keine Soundausgabe m\u00f6glich"},
        // No plain file: read whole, /dev/zero would fill the memory, a FIFO never open.
        {{"endless", "vemi8.exe", "1", "-m"}, "disk", "", "Musikdatei endless nicht gefunden"},
        {{"fifo", "vemi8.exe", "1", "-m"}, "disk", "", "Musikdatei fifo nicht gefunden"},
        {{"folder", "vemi8.exe", "1", "-m"}, "disk", "", "Musikdatei folder nicht gefunden"},
    };
    std::filesystem::create_symlink("/dev/zero", magazine.path().string() + "/endless");
    ASSERT_EQ(mkfifo((magazine.path().string() + "/fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(magazine.path().string() + "/folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice + " " + c.driver);
        const PipedRun result = run(c.arguments, c.driver, c.device);
        EXPECT_EQ(result.status, 6);
        // The umlaut is expected as a Unicode character, though read_music_file gives it as byte
        // 84h: the player converts the notice before printing it.
        EXPECT_EQ(result.output, c.notice + " - das Magazin l\u00e4uft ohne Musik weiter.\n") << result.errors;
        EXPECT_EQ(result.errors.find("ALSA"), std::string::npos) << result.errors;
        EXPECT_EQ(calls(), "vemi8.exe\taudio=no\n");
        std::filesystem::remove(records.path().string() + "/calls.log");
    }
}

// The music file is a good one here, so the status can only come from the program that is not
// there.
TEST_F(Player, AProgramThatCannotStartGives255)
{
    const PipedRun result = run({"vemi8.-3-", "nothing-here", "1", "-m"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(calls(), "");
}

// In turn: no arguments, no device, a device outside 1 to 4, and an unknown fourth argument. The
// usage goes to the error output, unlike the notices about missing music.
TEST_F(Player, BadArgumentsEndWithUsageAndStatus1)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"vemi8.-3-", "vemi8.exe"},
                                               {"vemi8.-3-", "vemi8.exe", "9", "-m"},
                                               {"vemi8.-3-", "vemi8.exe", "1", "-q"}}) {
        const PipedRun result = run(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find("Aufruf: vemi8.-2- MUSIKDATEI PROGRAMM"), std::string::npos) << result.errors;
        EXPECT_EQ(calls(), "") << "the program is not started";
    }
}

// The whole piece as the Soundblaster plays it, recorded by SDL's disk
// driver at many times its speed: 16-bit frames, left and right.
struct Recording {
    // Both hold the same number of samples, and equal indexes belong to the same frame.
    std::vector<int16_t> left, right;
};

// Asks libopenmpt how long the piece is, then lets the player run a shell script that ends once
// the recording has reached that size. The checks are EXPECTs because gtest's ASSERTs cannot be
// used in a function that returns a value, so on a failure the recording may be empty or short;
// callers check for an empty one.
Recording record_whole_piece(const std::string& magazine, const std::string& records, const char* piece)
{
    Recording recording;
    const std::string music = read_file(std::string(MUSIC_DIR) + "/" + piece);
    openmpt_module* module = openmpt_module_create_from_memory2(music.data(), music.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(module, nullptr);
    if (module == nullptr) return recording;
    // Cut to whole frames before the bytes are counted, so the result is a multiple of 4: 10
    // seconds give 441000 frames or 1764000 bytes.
    const long whole_bytes = static_cast<long>(openmpt_module_get_duration_seconds(module) * 44100) * 4;
    openmpt_module_destroy(module);

    write_file(magazine + "/vemi8.-4-", music);
    // The program waits until the recording holds the whole piece (at most 25 s).
    const std::string waiter = magazine + "/waiter";
    // Until the recording exists, echo supplies a 0 for the comparison. The script ends with
    // status 0 even when it gives up, so a recording that is too short shows in the size check
    // below, not in the status.
    write_file(waiter, "#!/bin/sh\ni=0\nwhile [ \"$(stat -c %s \"$SDL_DISKAUDIOFILE\" 2>/dev/null || echo 0)\" -lt "
                           + std::to_string(whole_bytes) + " ] && [ $i -lt 500 ]; do sleep 0.05; i=$((i+1)); done\n");
    // The script is started as a program and needs the right to execute.
    std::filesystem::permissions(waiter, std::filesystem::perms::owner_all);
    // A recording left from the piece before would already be long enough, and the waiter would
    // end at once.
    std::filesystem::remove(records + "/audio.raw");
    // Without a script the host would end the run after 10 s; this one keeps it going until the
    // waiter is done.
    write_file(records + "/host.script", "sleep 90000\n");
    ChildSetup s;
    s.program = PLAYER_PATH;
    s.arguments = {"vemi8.-4-", "waiter", "1"};
    s.directory = magazine;
    s.environment = {"VEMI_HOST=headless", "VEMI_SCRIPT=" + records + "/host.script", "SDL_AUDIODRIVER=disk",
                     "SDL_DISKAUDIODELAY=1", "SDL_DISKAUDIOFILE=" + records + "/audio.raw"};
    // Longer than the waiter's 25 s, so that a slow recording ends through the waiter and not
    // through this limit.
    const PipedRun result = run_piped(s, "", std::chrono::seconds(40));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << result.output << result.errors;

    const std::string raw = read_file(records + "/audio.raw");
    EXPECT_GE(static_cast<long>(raw.size()), whole_bytes);
    // The first bound leaves out what the player wrote after the end of the piece, the second
    // guards against a short recording, which the EXPECT above does not stop.
    for (long i = 0; i + 3 < whole_bytes && i + 3 < static_cast<long>(raw.size()); i += 4) {
        recording.left.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8));
        recording.right.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(raw[i + 2]) | static_cast<uint8_t>(raw[i + 3]) << 8));
    }
    return recording;
}

// The energy of what differs between the sides over that of what they share.
double side_to_middle(const std::vector<int16_t>& left, const std::vector<int16_t>& right)
{
    double side = 0, middle = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        // In double, since a sum can reach 65534 and its square does not fit an int. A voice on
        // the left only, 100 and 0, gives 100 for both and so a ratio of 1; equal sides give 0.
        const double s = double(left[i]) - right[i], m = double(left[i]) + right[i];
        side += s * s;
        middle += m * m;
    }
    // With nothing in common between the sides, as in silence, the result is 0 instead of a
    // division by zero.
    return middle > 0 ? side / middle : 0;
}

// Neither side is more than 2 dB louder.
TEST_F(Player, SoundblasterPlaysEachPieceBalancedLeftAndRight)
{
    for (const char* piece : {"quelmira.mod", "vorp.mod"}) {
        SCOPED_TRACE(piece);
        const Recording recording = record_whole_piece(magazine.path().string(), records.path().string(), piece);
        ASSERT_FALSE(recording.left.empty());
        double left = 0, right = 0;
        for (std::size_t i = 0; i < recording.left.size(); ++i) {
            left += double(recording.left[i]) * recording.left[i];
            right += double(recording.right[i]) * recording.right[i];
        }
        // With one side silent the logarithm below would have no finite value.
        ASSERT_GT(left, 0);
        ASSERT_GT(right, 0);
        // The factor is 10 because these are energies: 2 dB is a ratio of about 1.58. The sign
        // tells which side is louder.
        const double difference_db = 10 * std::log10(left / right);
        EXPECT_LE(std::fabs(difference_db), 2.0) << "left minus right: " << difference_db << " dB";
    }
}

// Half the separation halves what differs between the sides: its energy is a
// quarter of that of the piece rendered with each channel on its own side.
TEST_F(Player, SoundblasterPlaysAtHalfTheStereoSeparation)
{
    const Recording recording = record_whole_piece(magazine.path().string(), records.path().string(), "quelmira.mod");
    ASSERT_FALSE(recording.left.empty());

    const std::string music = read_file(std::string(MUSIC_DIR) + "/quelmira.mod");
    openmpt_module* module = openmpt_module_create_from_memory2(music.data(), music.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    // At 100 percent the module's channels keep their full distance, which makes this rendering
    // the measure for the player's.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    std::vector<int16_t> left(recording.left.size()), right(recording.right.size());
    // The same rate and as many frames as were recorded, so both ratios cover the same stretch of
    // music. The call returns how many frames it really rendered.
    const std::size_t got = openmpt_module_read_stereo(module, 44100, left.size(), left.data(), right.data());
    openmpt_module_destroy(module);
    left.resize(got);
    right.resize(got);

    const double full = side_to_middle(left, right);
    // A piece that is the same on both sides would show no separation at all and leave nothing to
    // divide by.
    ASSERT_GT(full, 0.01) << "the piece has voices on one side only";
    const double played = side_to_middle(recording.left, recording.right);
    // Half the separation gives 0.5 squared, or 0.25; the bounds allow about 47 to 53 percent.
    // Each ratio is free of the overall loudness, so the player's volume does not matter.
    EXPECT_GT(played / full, 0.22) << "nearly mono";
    EXPECT_LT(played / full, 0.28) << "more than half the separation";
}

}  // namespace

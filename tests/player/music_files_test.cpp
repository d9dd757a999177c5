// The demo issue's two pieces: they load as 4-channel modules, last a while,
// and sound all the way through instead of falling silent.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace test_support;
using TempDir = test_support::ScratchDir;

struct Piece {
    const char* file;
    const char* title;
};

// GoogleTest finds this function by the argument's type and uses it to show the parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << piece.file;
}

class MusicFile : public ::testing::TestWithParam<Piece> {};

TEST_P(MusicFile, LoadsAndSoundsThroughout)
{
    const std::string path = std::string(MUSIC_DIR) + "/" + GetParam().file;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The mark follows a title of 20 bytes, 31 sample headers of 30, two single bytes and 128
    // bytes of pattern order: 20 + 930 + 2 + 128 = 1080.
    ASSERT_EQ(std::string(bytes.data() + 1080, 4), "M.K.");

    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
    // The caller owns the returned string and has to give it back through openmpt_free_string.
    const char* title = openmpt_module_get_metadata(module, "title");
    EXPECT_STREQ(title, GetParam().title);
    openmpt_free_string(title);
    const double seconds = openmpt_module_get_duration_seconds(module);
    EXPECT_GT(seconds, 30.0);
    EXPECT_LT(seconds, 300.0);

    // Loudness of each second of the whole piece, rendered at 22.05 kHz.
    constexpr int rate = 22050;
    std::vector<int16_t> frames(2 * rate);
    int seconds_rendered = 0, silent_seconds = 0, clipped = 0;
    long total = 0;
    for (;;) {
        // The count returned is in frames, two samples each. It falls short of a full second at
        // the end of the piece and is then 0, which ends the loop, since a module plays once
        // unless told to repeat.
        const std::size_t got = openmpt_module_read_interleaved_stereo(module, rate, rate, frames.data());
        if (got == 0) break;
        double energy = 0;
        for (std::size_t i = 0; i < 2 * got; ++i) {
            energy += double(frames[i]) * frames[i];
            if (frames[i] == 32767 || frames[i] == -32768) ++clipped;
        }
        total += static_cast<long>(got);
        const double rms = std::sqrt(energy / double(2 * got));
        // The last, shorter stretch may well be a fading tail and is not judged. An rms of 300 is
        // about 1 percent of full scale.
        if (got == rate && rms < 300) ++silent_seconds;
        ++seconds_rendered;
    }
    openmpt_module_destroy(module);
    EXPECT_GE(seconds_rendered, 30);
    EXPECT_EQ(silent_seconds, 0) << "a second of the piece is (nearly) silent";
    // clipped counts samples but total counts frames, so the limit is one clipped sample in 1000
    // frames, or 2000 samples.
    EXPECT_LT(clipped, total / 1000) << "the mix is too loud";
}

// The channels pan hard left, right, right, left; the voices are spread so
// that over the whole piece neither side is louder, even with nothing of a
// channel reaching the other side.
TEST_P(MusicFile, LeftAndRightLieWithinOneAndAHalfDecibelsAtFullSeparation)
{
    const std::string bytes = read_file(std::string(MUSIC_DIR) + "/" + GetParam().file);
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    // This has to be set before the first read, as it acts on what is rendered from then on.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    constexpr int rate = 22050;
    std::vector<int16_t> frames(2 * rate);
    double left = 0, right = 0;
    std::size_t got;
    while ((got = openmpt_module_read_interleaved_stereo(module, rate, rate, frames.data())) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            left += double(frames[2 * i]) * frames[2 * i];
            right += double(frames[2 * i + 1]) * frames[2 * i + 1];
        }
    }
    openmpt_module_destroy(module);
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    // The two checks above keep the division and the logarithm defined. Energies take a factor of
    // 10, so 1.5 dB allows one side about 1.41 times the energy of the other.
    const double difference_db = 10 * std::log10(left / right);
    EXPECT_LE(std::fabs(difference_db), 1.5) << "left minus right: " << difference_db << " dB";
}

TEST_P(MusicFile, IsWhatTheGeneratorWrites)
{
    TempDir out;
    ChildSetup generator;
    generator.program = "python3";
    // The generator writes into a scratch folder, which leaves the committed pieces untouched.
    generator.arguments = {std::string(MUSIC_DIR) + "/make_music.py", out.path().string()};
    const PipedRun made = run_piped(generator, "", std::chrono::seconds(120));
    ASSERT_EQ(made.status, 0) << "make_music.py: " << made.errors;
    const std::string committed = read_file(std::string(MUSIC_DIR) + "/" + GetParam().file);
    // Without this check two empty strings would compare as equal.
    ASSERT_FALSE(committed.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
    EXPECT_TRUE(read_file(out.path().string() + "/" + GetParam().file) == committed)
        << "the committed piece differs from what make_music.py writes now";
}

INSTANTIATE_TEST_SUITE_P(Issue, MusicFile,
                         ::testing::Values(Piece{"quelmira.mod", "Quelmira"}, Piece{"vorp.mod", ".vorp"}),
                         [](const ::testing::TestParamInfo<Piece>& piece) {
                             // A test name may not contain a dot, so the names become "quel" and
                             // "vorp". A further piece must differ from these in its first four
                             // characters, because test names have to be unique.
                             return std::string(piece.param.file).substr(0, 4);
                         });

}  // namespace

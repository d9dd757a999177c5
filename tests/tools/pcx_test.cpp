// The PCX encoder and decoder: round trips, rows never joined by a run, and
// the decoder reading the way the programs read.
#include <gtest/gtest.h>

#include "tools/pcx.h"

namespace {

using tools::IndexedImage;

// Makes a test picture whose kind selects the run lengths and byte values that the encoder has to
// cope with.
IndexedImage pattern(int w, int h, int kind)
{
    IndexedImage img = tools::make_image(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            switch (kind) {
                case 0:
                    img.at(x, y) = 7;
                    break;  // one colour
                case 1:
                    // Neighbours in a row differ by 31 modulo 256, so no two equal pixels stand
                    // side by side.
                    img.at(x, y) = static_cast<uint8_t>((x * 31 + y * 17) % 256);
                    break;  // noise, all values
                case 2:
                    // Both values have their top two bits set, as a run's count byte has. Even a
                    // single such pixel must therefore be written as a run: C1h, then the value.
                    img.at(x, y) = static_cast<uint8_t>(x < w / 2 ? 0xC0 : 0xFF);
                    break;  // values that need runs
                default:
                    // Six bits count at most 63, so a stretch of 70 equal pixels needs at least
                    // two runs.
                    img.at(x, y) = static_cast<uint8_t>(y % 2 ? 0xC5 : x / 70);
                    break;  // runs over 63
            }
        }
    for (int i = 0; i < 768; ++i) img.palette[i] = static_cast<uint8_t>(i * 5);
    return img;
}

// Reads the encoder's output without decode_pcx, so that a mistake shared by encoder and decoder
// still shows. Each row starts counting at zero and takes w pixels, with no pad byte skipped, even
// at width 641. A run past the row's end sets the flag and still stores all its pixels. Input that
// ends early throws from at().
std::vector<uint8_t> decode_rows_strictly(const std::vector<uint8_t>& pcx, int w, int h, bool& run_crossed_row)
{
    std::vector<uint8_t> pixels;
    std::size_t p = 128;
    run_crossed_row = false;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            const uint8_t b = pcx.at(p++);
            int count = 1;
            uint8_t v = b;
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                v = pcx.at(p++);
            }
            if (x + count > w) run_crossed_row = true;
            for (int k = 0; k < count; ++k) pixels.push_back(v);
            x += count;
        }
    }
    return pixels;
}

TEST(Pcx, RoundTripKeepsPixelsAndPalette)
{
    const int sizes[][2] = {{10, 20}, {640, 16}, {2, 1}, {130, 3}, {641, 2}};
    for (const auto& s : sizes)
        for (int kind = 0; kind < 4; ++kind) {
            const IndexedImage img = pattern(s[0], s[1], kind);
            const auto pcx = tools::encode_pcx(img);
            // The last 769 bytes are the 0Ch marker and 768 palette bytes, so the limit is set
            // where the pixel data ends. The check of data_end below shows that no pixel data is
            // left unread.
            const auto d = tools::decode_pcx(pcx, 0, static_cast<uint32_t>(pcx.size() - 769));
            ASSERT_TRUE(d.ok) << d.problem;
            EXPECT_EQ(d.width, s[0]);
            EXPECT_EQ(d.height, s[1]);
            EXPECT_EQ(d.pixels, img.pixels) << s[0] << "x" << s[1] << " kind " << kind;
            EXPECT_EQ(d.data_end, pcx.size() - 769);
            EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
            EXPECT_EQ(tools::palette_before(pcx, static_cast<uint32_t>(pcx.size())), img.palette);
            bool crossed = true;
            EXPECT_EQ(decode_rows_strictly(pcx, s[0], s[1], crossed), img.pixels);
            EXPECT_FALSE(crossed) << "a run reaches over a row's end";
        }
}

TEST(Pcx, HeaderFields)
{
    // Width 641 needs both bytes of a field: Xmax 640 is stored as 80h, 02h, and 128 + 2 * 256
    // gives 640 again.
    const auto pcx = tools::encode_pcx(pattern(641, 2, 0));
    EXPECT_EQ(pcx[0], 0x0A);
    EXPECT_EQ(pcx[1], 5);
    EXPECT_EQ(pcx[2], 1);
    EXPECT_EQ(pcx[3], 8);
    EXPECT_EQ(pcx[8] | pcx[9] << 8, 640);    // Xmax
    EXPECT_EQ(pcx[10] | pcx[11] << 8, 1);    // Ymax
    EXPECT_EQ(pcx[66] | pcx[67] << 8, 642);  // bytes per line, rounded up to even
}

// Builds a PCX file without a palette around hand-written pixel data, which starts at offset 128.
// Only the low byte of each bound is stored, so bounds must lie between 0 and 255.
std::vector<uint8_t> with_header(int xmin, int ymin, int xmax, int ymax, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> f(128 + data.size(), 0);
    for (std::size_t i = 0; i < data.size(); ++i) f[128 + i] = data[i];
    f[0] = 0x0A;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[4] = static_cast<uint8_t>(xmin);
    f[6] = static_cast<uint8_t>(ymin);
    f[8] = static_cast<uint8_t>(xmax);
    f[10] = static_cast<uint8_t>(ymax);
    return f;
}

// The limit of 200 lies beyond the end of these short files, the first being 130 bytes long;
// decoding succeeds because the picture is full before the data runs out.
TEST(Pcx, DecodesAsTheProgramsDo)
{
    // Bounds count from Xmin: 10 to 19 is ten pixels wide.
    auto d = tools::decode_pcx(with_header(10, 0, 19, 0, {0xCA, 3}), 0, 200);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 10);
    // C3h 05h 07h: three of 5 and one 7; C0h writes nothing.
    d = tools::decode_pcx(with_header(0, 0, 4, 0, {0xC3, 5, 7, 0xC0, 5}), 0, 200);
    ASSERT_TRUE(d.ok);
    // C0h takes no value byte: the 05h after it is read as a pixel of its own. Were it swallowed
    // as the value of an empty run, only four of the five pixels would be there.
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{5, 5, 5, 7, 5}));
    EXPECT_FALSE(d.run_overflows);
    // A run of five in a 3x1 picture passes its last pixel.
    d = tools::decode_pcx(with_header(0, 0, 2, 0, {0xC5, 9}), 0, 200);
    ASSERT_TRUE(d.ok);
    // An overflowing run is reported beside ok and does not make decoding fail, so a caller that
    // cares has to test both.
    EXPECT_TRUE(d.run_overflows);
    // Runs may reach over row ends.
    d = tools::decode_pcx(with_header(0, 0, 1, 1, {0xC4, 2}), 0, 200);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{2, 2, 2, 2}));
}

TEST(Pcx, DecoderStopsAtItsLimit)
{
    // The first run fills five of ten pixels; the second C5h is the last byte, so its value is
    // missing at the limit.
    const auto f = with_header(0, 0, 9, 0, {0xC5, 1, 0xC5});
    const auto d = tools::decode_pcx(f, 0, static_cast<uint32_t>(f.size()));
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.problem.find("after 5 of 10 pixels"), std::string::npos) << d.problem;
    auto bad = f;
    bad[0] = 0;
    EXPECT_FALSE(tools::decode_pcx(bad, 0, 500).ok);
    EXPECT_FALSE(tools::decode_pcx(f, 0, 100).ok);                             // no room for the header
    EXPECT_FALSE(tools::decode_pcx(with_header(5, 0, 4, 0, {1}), 0, 200).ok);  // Xmax < Xmin
}

}  // namespace

// PNG pictures in: indexed ones as they are, true-colour ones numbered
// exactly or refused.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "tools/png_io.h"
#include "tools_fixture.h"

namespace {

bool write_rgb(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void put_chunk(std::vector<uint8_t>& f, const char* type, const std::vector<uint8_t>& data)
{
    for (int i = 3; i >= 0; --i) f.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
    const std::size_t at = f.size();
    f.insert(f.end(), type, type + 4);
    f.insert(f.end(), data.begin(), data.end());
    const uLong crc = crc32(0, f.data() + at, static_cast<uInt>(4 + data.size()));
    for (int i = 3; i >= 0; --i) f.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

// A palette PNG whose header claims w x h pixels, with a palette of one
// colour and the start of its data: enough to be read up to the rows.
std::vector<uint8_t> png_claiming(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) header.push_back(static_cast<uint8_t>(v >> (8 * i)));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette
    put_chunk(f, "IHDR", header);
    put_chunk(f, "PLTE", {1, 2, 3});
    put_chunk(f, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    put_chunk(f, "IEND", {});
    return f;
}

TEST(PngIo, IndexedRoundTripKeepsIndicesAndPalette)
{
    tools_test::ScratchDir dir;
    tools::IndexedImage img = tools::make_image(6, 3, 0);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(250 - i * 13);
    for (int i = 0; i < 768; ++i) img.palette[i] = static_cast<uint8_t>(i * 7);
    std::string problem;
    const std::string path = (dir.path() / "a.png").string();
    ASSERT_TRUE(tools::write_png(path, img, problem)) << problem;
    tools::IndexedImage back;
    ASSERT_TRUE(tools::read_png(path, back, problem)) << problem;
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_EQ(back.palette, img.palette);
}

TEST(PngIo, TrueColourIsNumberedExactlyOrRefused)
{
    tools_test::ScratchDir dir;
    const std::string few = (dir.path() / "few.png").string();
    ASSERT_TRUE(write_rgb(few, 3, 1, {10, 20, 30, 200, 100, 0, 10, 20, 30}));
    tools::IndexedImage img;
    std::string problem;
    ASSERT_TRUE(tools::read_png(few, img, problem)) << problem;
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(img.palette[0], 10);
    EXPECT_EQ(img.palette[5], 0);

    std::vector<uint8_t> rgb;
    for (int i = 0; i < 257; ++i) rgb.insert(rgb.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7});
    const std::string many = (dir.path() / "many.png").string();
    ASSERT_TRUE(write_rgb(many, 257, 1, rgb));
    EXPECT_FALSE(tools::read_png(many, img, problem));
    EXPECT_NE(problem.find("more than 256 colours"), std::string::npos) << problem;

    tools_test::write_text(dir.path() / "not.png", "kein Bild");
    EXPECT_FALSE(tools::read_png((dir.path() / "not.png").string(), img, problem));
    EXPECT_FALSE(tools::read_png((dir.path() / "none.png").string(), img, problem));
}

// The rows are allocated from the header's claim: a picture larger than any
// screen is refused before that (it once ended the tool in std::bad_alloc),
// and a FIFO or a directory is refused before it is opened.
TEST(PngIo, RefusesHugeClaimsAndWhatIsNoPlainFile)
{
    tools_test::ScratchDir dir;
    tools::IndexedImage img;
    std::string problem;
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1000000, 1000000}, {1025, 1}, {1, 1025}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto path = dir.path() / "huge.png";
        tools_test::write_bytes(path, png_claiming(w, h));
        problem.clear();
        EXPECT_FALSE(tools::read_png(path.string(), img, problem));
        EXPECT_NE(problem.find("at most 1024 x 1024"), std::string::npos) << problem;
    }
    const std::string fifo = (dir.path() / "fifo.png").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);
    for (const std::string& path : {fifo, dir.path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tools::read_png(path, img, problem));
    }
    alarm(0);
}

}  // namespace

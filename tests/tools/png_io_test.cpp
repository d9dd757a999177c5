// PNG pictures in: indexed ones as they are, true-colour ones numbered
// exactly or refused.
#include <gtest/gtest.h>
#include <png.h>

#include "tools/png_io.h"
#include "tools_fixture.h"

namespace {

bool write_rgb(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

TEST(PngIo, IndexedRoundTripKeepsIndicesAndPalette) {
  tools_test::ScratchDir dir;
  tools::IndexedImage img = tools::make_image(6, 3, 0);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(250 - i * 13);
  for (int i = 0; i < 768; ++i) img.palette[i] = static_cast<uint8_t>(i * 7);
  std::string problem;
  const std::string path = (dir.path / "a.png").string();
  ASSERT_TRUE(tools::write_png(path, img, problem)) << problem;
  tools::IndexedImage back;
  ASSERT_TRUE(tools::read_png(path, back, problem)) << problem;
  EXPECT_EQ(back.width, 6);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, img.pixels);
  EXPECT_EQ(back.palette, img.palette);
}

TEST(PngIo, TrueColourIsNumberedExactlyOrRefused) {
  tools_test::ScratchDir dir;
  const std::string few = (dir.path / "few.png").string();
  ASSERT_TRUE(write_rgb(few, 3, 1, {10, 20, 30, 200, 100, 0, 10, 20, 30}));
  tools::IndexedImage img;
  std::string problem;
  ASSERT_TRUE(tools::read_png(few, img, problem)) << problem;
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(img.palette[0], 10);
  EXPECT_EQ(img.palette[5], 0);

  std::vector<uint8_t> rgb;
  for (int i = 0; i < 257; ++i) rgb.insert(rgb.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7});
  const std::string many = (dir.path / "many.png").string();
  ASSERT_TRUE(write_rgb(many, 257, 1, rgb));
  EXPECT_FALSE(tools::read_png(many, img, problem));
  EXPECT_NE(problem.find("more than 256 colours"), std::string::npos) << problem;

  tools_test::write_text(dir.path / "not.png", "kein Bild");
  EXPECT_FALSE(tools::read_png((dir.path / "not.png").string(), img, problem));
  EXPECT_FALSE(tools::read_png((dir.path / "none.png").string(), img, problem));
}

}  // namespace

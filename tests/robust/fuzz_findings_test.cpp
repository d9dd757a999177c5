// Inputs that the fuzz targets found faults with, kept as regression cases.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/check_issue.h"
#include "tools/pcx.h"

namespace {

std::vector<uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(ROBUST_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The checker reserved room for every pixel the bounds claimed, gigabytes
// for a broken header, before it had read one byte of pixel data.
TEST(FuzzFindings, CheckerReservesNoMoreThanThePictureBytesCanHold)
{
    const std::vector<uint8_t> container = fixture("container_with_huge_bounds.bin");
    ASSERT_GT(container.size(), 978u);
    const uint32_t limit = 978 - 768;
    const tools::PcxDecoded pointer = tools::decode_pcx(container, 0, limit);
    EXPECT_FALSE(pointer.ok);
    // Each code byte gives at most 63 pixels.
    EXPECT_LE(pointer.pixels.capacity(), std::size_t{63} * limit);

    tools::Findings findings;
    tools::check_container(container, "vemi8.-6-", findings);
    EXPECT_GT(findings.errors(), 0);
}

TEST(FuzzFindings, LargestBoundsAreDecodedWithinTheFile)
{
    // 65535 x 65535 pixels claimed, 4 KB of runs of 63 given.
    std::vector<uint8_t> file(128, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    for (int i : {8, 9, 10, 11}) file[i] = 0xFE;
    for (int i = 0; i < 2048; ++i) {
        file.push_back(0xFF);
        file.push_back(7);
    }
    const tools::PcxDecoded d = tools::decode_pcx(file, 0, static_cast<uint32_t>(file.size()));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.pixels.size(), 2048u * 63u);
    EXPECT_LE(d.pixels.capacity(), std::size_t{63} * file.size());
    EXPECT_NE(d.problem.find("pixel data ends"), std::string::npos) << d.problem;
}

}  // namespace

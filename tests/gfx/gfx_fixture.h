// A fresh PC and a fresh library for every test, with helpers to look at the
// PC from outside: video memory, the DAC and the log of BIOS calls.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "pc/state.h"
#include "pc/testing.h"
#include "tests/support/scratch_dir.h"

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override { start_pc(PcConfig{}); }

    // A PC built as `config` says, and the library as at program start.
    void start_pc(const PcConfig& config)
    {
        pc_ = pc_create_for_test(config);
        ASSERT_NE(pc_, nullptr);
        gfx_reset_state();
    }

    void open_640x480() { open_vesa_mode(640, 480); }

    uint8_t& video(uint32_t offset) { return pc_->video_memory[offset]; }
    uint8_t& pixel(int x, int y) { return pc_->video_memory[static_cast<uint32_t>(y) * bytes_per_line + x]; }

    // Interrupt 10h calls with this AX since the call with number `since`.
    std::vector<PcCall> calls_since(uint32_t since, uint16_t ax) const
    {
        std::vector<PcCall> found;
        const uint32_t end = pc_->call_count.load();
        for (uint32_t i = since; i < end; ++i) {
            const PcCall& call = pc_->calls[i % PC_CALL_LOG];
            if (call.vector == 0x10 && call.ax == ax) found.push_back(call);
        }
        return found;
    }
    uint32_t call_mark() const { return pc_->call_count.load(); }
    // Where the window was moved to (DX of each 4F05h call) since `since`.
    std::vector<uint16_t> window_moves_since(uint32_t since) const
    {
        std::vector<uint16_t> moves;
        for (const PcCall& call : calls_since(since, 0x4F05)) moves.push_back(call.dx);
        return moves;
    }

    // The screen of 640 x 480 in a pattern that no drawing leaves by chance.
    void paint_screen()
    {
        for (uint32_t i = 0; i < 640 * 480; ++i) pc_->video_memory[i] = static_cast<uint8_t>(i % 251);
    }
    std::vector<uint8_t> video_now() const
    {
        return std::vector<uint8_t>(pc_->video_memory, pc_->video_memory + PC_VIDEO_MEMORY);
    }

    // A file of the given bytes in this test's own directory.
    std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        if (dir_.empty()) {
            scratch_ = std::make_unique<test_support::ScratchDir>("gfx-test");
            dir_ = scratch_->path().string();
        }
        const std::string path = dir_ + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }
    std::string missing_file() { return write_file("present", {}) + ".missing"; }

    PcState* pc_ = nullptr;
    std::unique_ptr<test_support::ScratchDir> scratch_;
    std::string dir_;
};

// Inside a death test: what the program prints to standard output goes to
// standard error, where the death test looks for it.
inline void print_to_stderr()
{
    std::fflush(stdout);
    dup2(2, 1);
}

// A PCX picture: the 128-byte header with the bounds, the data bytes as given,
// and a 768-byte palette when one is given.
inline std::vector<uint8_t> make_pcx(uint16_t x_min, uint16_t y_min, uint16_t x_max, uint16_t y_max,
                                     const std::vector<uint8_t>& data, const std::vector<uint8_t>& palette = {})
{
    std::vector<uint8_t> bytes(128, 0);
    bytes[0] = 0x0A;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    const uint16_t bounds[4] = {x_min, y_min, x_max, y_max};
    for (int i = 0; i < 4; ++i) {
        bytes[4 + 2 * i] = static_cast<uint8_t>(bounds[i] & 0xFF);
        bytes[5 + 2 * i] = static_cast<uint8_t>(bounds[i] >> 8);
    }
    bytes[65] = 1;
    bytes[66] = 0x7F;  // a bytes-per-line field that the loaders must not use
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (!palette.empty()) {
        bytes.push_back(0x0C);
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
    return bytes;
}

// A fresh PC, library and reader for each program-level test, run in a
// temporary issue directory.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "gfx/gfx.h"
#include "issue_fixture.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "reader/paging.h"
#include "reader/reader.h"
#include "reader/reader_state.h"

// Runs one pass of the main loop with a key or button held, and lets it go
// (`release`) once the pass has read it: a key after `calls` = 1 mouse-driver
// call (the pass's poll follows its scan-code read), a button after 2 (the
// first poll has ended once the wait's poll begins). Commands that do not
// wait for the release have returned by then.
template <typename Release>
void pass_then_release(PcState* pc, uint32_t calls, Release release)
{
    std::atomic<bool> done{false};
    const uint32_t before = pc->call_count.load();
    std::thread helper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && pc->call_count.load() - before < calls && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        release();
    });
    run_loop_pass();
    done = true;
    helper.join();
}

class ReaderProgram : public ::testing::Test {
protected:
    void SetUp() override { create_pc(PcConfig{}); }

    void TearDown() override
    {
        close_text_file(reader_state.text);
        std::filesystem::current_path(old_directory_);
    }

    // The PC of the test; a virtual clock so that fades and printer waits
    // take no real time.
    void create_pc(PcConfig config)
    {
        config.virtual_clock_step_us = 100;
        printer_file_ = issue_.path() / "printer.out";
        std::filesystem::remove(printer_file_);
        setenv("VEMI_PRINTER", printer_file_.c_str(), 1);
        pc_ = pc_create_for_test(config);
        gfx_reset_state();
        reset_reader_state();
        std::filesystem::current_path(issue_.path());
    }

    void start(const char* name)
    {
        start_reader(name);
        // The pointer goes down into the panel, away from the text.
        move_mouse(560, 440);
    }

    void move_mouse(int x, int y)
    {
        host_mouse_move(pc_, x, y);
        mouse_poll();
        pointer_update(reader_state.pointer_image, reader_state.pointer_background);
    }

    uint8_t pixel(int x, int y) const { return pc_->video_memory[y * 640 + x]; }

    std::string row(int r) const
    {
        return issue_fixture::row_text([this](int x, int y) { return pixel(x, y); }, r);
    }

    // The last row of the scroll bar, after checking every pixel of its track.
    int bar_length() const
    {
        int len = -1;
        while (len < 399 && pixel(635, len + 1) == 246) len++;
        for (int y = 0; y < 400; y++) {
            for (int x = 631; x <= 639; x++) {
                const int expected = y <= len ? 242 + (x - 631) : 0;
                if (pixel(x, y) != expected) {
                    ADD_FAILURE() << "bar pixel (" << x << ", " << y << ") is " << int(pixel(x, y));
                    return -2;
                }
            }
        }
        return len;
    }

    std::string printed() const
    {
        std::ifstream in(printer_file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    PcState* pc_ = nullptr;
    issue_fixture::IssueDirectory issue_;
    std::filesystem::path printer_file_;
    std::filesystem::path old_directory_ = std::filesystem::current_path();
};

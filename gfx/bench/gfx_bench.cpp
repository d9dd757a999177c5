// Speed of the library's drawing paths, each beside a memset of as many bytes
// in the same run, so that the cost per pixel reads against the plain copy.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "pc/testing.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr std::size_t SCREEN_BYTES = WIDTH * HEIGHT;
constexpr std::size_t TEXT_BYTES = WIDTH * 25 * 16;

uint8_t memset_target[SCREEN_BYTES];

PcState* g_pc = nullptr;

void open_screen()
{
    g_pc = pc_create_for_test();
    gfx_reset_state();
    open_vesa_mode(WIDTH, HEIGHT);
}

// A 640 x 480 picture as a painter's program would code it: runs of one
// colour beside stretches of single pixels.
std::string write_picture()
{
    const std::string path = (std::filesystem::temp_directory_path() / "vemi_gfx_bench.pcx").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return path;
    uint8_t header[128] = {0x0A, 5, 1, 8};
    header[8] = (WIDTH - 1) & 0xFF;
    header[9] = (WIDTH - 1) >> 8;
    header[10] = (HEIGHT - 1) & 0xFF;
    header[11] = (HEIGHT - 1) >> 8;
    std::fwrite(header, 1, sizeof header, file);
    for (int y = 0; y < HEIGHT; ++y) {
        int x = 0;
        while (x < WIDTH) {
            if ((x / 40 + y / 16) % 2 == 0) {
                const int run = WIDTH - x < 40 ? WIDTH - x : 40;
                std::fputc(0xC0 | run, file);
                std::fputc((y / 4) & 0xFF, file);
                x += run;
            } else {
                for (int i = 0; i < 40 && x < WIDTH; ++i, ++x) std::fputc((x + y) % 0xC0, file);
            }
        }
    }
    std::fputc(0x0C, file);
    for (int i = 0; i < 768; ++i) std::fputc(i & 0xFF, file);
    std::fclose(file);
    return path;
}

void memset_bytes(benchmark::State& state, std::size_t bytes)
{
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(memset_target, value++, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_put_pixel_full_screen(benchmark::State& state)
{
    open_screen();
    uint16_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
        ++colour;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
}
BENCHMARK(BM_put_pixel_full_screen)->Unit(benchmark::kMillisecond);

// The same pass while another thread watches the picture as closely as it
// can, the way a host waits for it to change.
void BM_put_pixel_full_screen_watched(benchmark::State& state)
{
    open_screen();
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> changes{0};
    std::thread watcher([&] {
        uint32_t seen = g_pc->video_generation.load();
        while (!stop.load(std::memory_order_relaxed)) {
            const uint32_t now = g_pc->video_generation.load(std::memory_order_acquire);
            if (now != seen) {
                seen = now;
                changes.fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    uint16_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
        ++colour;
    }
    stop.store(true);
    watcher.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
}
BENCHMARK(BM_put_pixel_full_screen_watched)->Unit(benchmark::kMillisecond);

void BM_memset_full_screen(benchmark::State& state)
{
    memset_bytes(state, SCREEN_BYTES);
}
BENCHMARK(BM_memset_full_screen)->Unit(benchmark::kMillisecond);

void BM_show_gfx_640x480(benchmark::State& state)
{
    open_screen();
    const std::string picture = write_picture();
    const auto end = static_cast<uint32_t>(std::filesystem::file_size(picture));
    for (auto _ : state) {
        show_gfx(picture.c_str(), 2, 0, 0, 0, end);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
    std::filesystem::remove(picture);
}
BENCHMARK(BM_show_gfx_640x480)->Unit(benchmark::kMillisecond);

void BM_memset_show_gfx_bytes(benchmark::State& state)
{
    memset_bytes(state, SCREEN_BYTES);
}
BENCHMARK(BM_memset_show_gfx_bytes)->Unit(benchmark::kMillisecond);

void BM_draw_marked_line_25_lines(benchmark::State& state)
{
    open_screen();
    std::memset(font_data, 0x5A, sizeof font_data);
    // 80 characters with a colour code every 16, as a reader page has them.
    char line[91] = {};
    int p = 0;
    for (int i = 0; i < 80; ++i) {
        if (i % 16 == 0 && p + 2 < 90) {
            line[p++] = '^';
            line[p++] = static_cast<char>('1' + i / 16);
        }
        line[p++] = static_cast<char>('A' + i % 26);
    }
    for (auto _ : state) {
        for (int r = 0; r < 25; ++r) draw_marked_line(line, 255, static_cast<int16_t>(16 * r));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_BYTES));
}
BENCHMARK(BM_draw_marked_line_25_lines)->Unit(benchmark::kMillisecond);

void BM_memset_text_page_bytes(benchmark::State& state)
{
    memset_bytes(state, TEXT_BYTES);
}
BENCHMARK(BM_memset_text_page_bytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

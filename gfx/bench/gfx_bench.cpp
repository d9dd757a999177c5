// Speed of the library's drawing paths, each beside a memset of as many bytes
// in the same run, so that the cost per pixel reads against the plain copy.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/wide_bytes.h"
#include "magtext/markup.h"
#include "pc/testing.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr std::size_t SCREEN_BYTES = WIDTH * HEIGHT;
constexpr std::size_t TEXT_BYTES = WIDTH * 25 * 16;
// The menu's list area, lines 271 to 655 (the screen is scrolled down to it).
constexpr int LIST_TOP = 271;
constexpr int LIST_BOTTOM = 655;
constexpr int LIST_ENTRIES = 24;
constexpr std::size_t LIST_BYTES = WIDTH * (LIST_BOTTOM - LIST_TOP + 1);

uint8_t memset_target[LIST_BYTES > SCREEN_BYTES ? LIST_BYTES : SCREEN_BYTES];

PcState* g_pc = nullptr;
// The benches named _plain_path take the paths of processors without the
// wide byte instructions.
bool g_plain_path = false;

void open_screen()
{
    g_pc = pc_create_for_test();
    gfx_reset_state();
    refuse_wide_bytes(g_plain_path);
    open_vesa_mode(WIDTH, HEIGHT);
}

template <void (*bench)(benchmark::State&)>
void on_the_plain_path(benchmark::State& state)
{
    g_plain_path = true;
    bench(state);
    g_plain_path = false;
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

// A line of 80 characters with a colour code every 16, as a reader page or
// a contents entry has them, in a font of stripes.
struct MarkedLine {
    char text[91] = {};
    MarkedLine()
    {
        std::memset(font_data, 0x5A, sizeof font_data);
        int p = 0;
        for (int i = 0; i < 80; ++i) {
            if (i % 16 == 0 && p + 2 < 90) {
                text[p++] = '^';
                text[p++] = static_cast<char>('1' + i / 16);
            }
            text[p++] = static_cast<char>('A' + i % 26);
        }
    }
};

// The way the programs fill the screen: a row of pixels at a time.
// The screen row by row in a new colour each pass.
void put_rows_full_screen(benchmark::State& state)
{
    uint8_t row[WIDTH];
    uint8_t colour = 0;
    for (auto _ : state) {
        std::memset(row, colour++, sizeof row);
        for (int y = 0; y < HEIGHT; ++y) put_row(0, static_cast<int16_t>(y), row, WIDTH);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
}

void BM_put_row_full_screen(benchmark::State& state)
{
    open_screen();
    put_rows_full_screen(state);
}
BENCHMARK(BM_put_row_full_screen)->Unit(benchmark::kMillisecond);

void BM_fill_row_full_screen(benchmark::State& state)
{
    open_screen();
    uint16_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y) fill_row(0, static_cast<int16_t>(y), colour, WIDTH);
        ++colour;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
}
BENCHMARK(BM_fill_row_full_screen)->Unit(benchmark::kMillisecond);

// A thread that watches the picture as closely as it can, the way a host
// waits for it to change, for as long as it lives.
struct Watcher {
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> changes{0};
    std::thread thread;
    Watcher()
        : thread([this] {
              uint32_t seen = g_pc->video_generation.load();
              while (!stop.load(std::memory_order_relaxed)) {
                  const uint32_t now = g_pc->video_generation.load(std::memory_order_acquire);
                  if (now != seen) {
                      seen = now;
                      changes.fetch_add(1, std::memory_order_relaxed);
                  }
              }
          })
    {
    }
    ~Watcher()
    {
        stop.store(true);
        thread.join();
    }
};

void BM_put_row_full_screen_watched(benchmark::State& state)
{
    open_screen();
    Watcher watcher;
    put_rows_full_screen(state);
}
BENCHMARK(BM_put_row_full_screen_watched)->Unit(benchmark::kMillisecond);

// Pixel by pixel, one call each: what single pixels (lines, points) cost.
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

// The same pass while another thread watches the picture.
void BM_put_pixel_full_screen_watched(benchmark::State& state)
{
    open_screen();
    Watcher watcher;
    uint16_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
        ++colour;
    }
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
BENCHMARK(on_the_plain_path<BM_show_gfx_640x480>)
    ->Name("BM_show_gfx_640x480_plain_path")
    ->Unit(benchmark::kMillisecond);

// The parts of a picture's cost. Reading the file alone, as plainly as it
// goes (open, one read of all its bytes, close): no loader can be faster.
void BM_read_picture_file(benchmark::State& state)
{
    const std::string picture = write_picture();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(picture));
    std::vector<uint8_t> bytes(size);
    for (auto _ : state) {
        std::FILE* file = std::fopen(picture.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("the picture cannot be opened");
            break;
        }
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, size, file));
        std::fclose(file);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
    std::filesystem::remove(picture);
}
BENCHMARK(BM_read_picture_file)->Unit(benchmark::kMillisecond);

// And decoding and drawing the same picture from its bytes in memory.
void BM_show_pcx_640x480_in_memory(benchmark::State& state)
{
    open_screen();
    const std::string picture = write_picture();
    std::vector<uint8_t> bytes(static_cast<std::size_t>(std::filesystem::file_size(picture)));
    std::FILE* file = std::fopen(picture.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        state.SkipWithError("the picture cannot be read");
    } else {
        for (auto _ : state) {
            show_pcx(bytes.data(), bytes.size(), 0, 0);
        }
    }
    if (file != nullptr) std::fclose(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SCREEN_BYTES));
    std::filesystem::remove(picture);
}
BENCHMARK(BM_show_pcx_640x480_in_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(on_the_plain_path<BM_show_pcx_640x480_in_memory>)
    ->Name("BM_show_pcx_640x480_in_memory_plain_path")
    ->Unit(benchmark::kMillisecond);

void BM_memset_show_gfx_bytes(benchmark::State& state)
{
    memset_bytes(state, SCREEN_BYTES);
}
BENCHMARK(BM_memset_show_gfx_bytes)->Unit(benchmark::kMillisecond);

void BM_draw_marked_line_25_lines(benchmark::State& state)
{
    open_screen();
    const MarkedLine line;
    for (auto _ : state) {
        for (int r = 0; r < 25; ++r) draw_marked_line(line.text, 255, static_cast<int16_t>(16 * r));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_BYTES));
}
BENCHMARK(BM_draw_marked_line_25_lines)->Unit(benchmark::kMillisecond);

void BM_memset_text_page_bytes(benchmark::State& state)
{
    memset_bytes(state, TEXT_BYTES);
}
BENCHMARK(BM_memset_text_page_bytes)->Unit(benchmark::kMillisecond);

// A page turn as the menu draws it: 24 entries, each written once over its
// 16 lines of black, the line under them cleared, and the pointer put back,
// saved and drawn at its place.
void BM_menu_page_turn(benchmark::State& state)
{
    open_screen();
    const MarkedLine line;
    uint8_t pointer_image[200];
    uint8_t pointer_background[200];
    for (int i = 0; i < 200; ++i) pointer_image[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 15);
    save_block(pointer_background, 300, 400, 9, 199);
    for (auto _ : state) {
        for (int r = 0; r < LIST_ENTRIES; ++r)
            draw_marked_line_on(line.text, 33, static_cast<int16_t>(LIST_TOP + 16 * r), WIDTH, 0);
        fill_rows(0, LIST_TOP + 16 * LIST_ENTRIES, 0, WIDTH, LIST_BOTTOM - (LIST_TOP + 16 * LIST_ENTRIES) + 1);
        put_block(pointer_background, 300, 400, 9, 199, NO_TRANSPARENCY);
        save_block(pointer_background, 300, 400, 9, 199);
        put_block(pointer_image, 300, 400, 9, 199, 0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LIST_BYTES));
}
BENCHMARK(BM_menu_page_turn)->Unit(benchmark::kMillisecond);
BENCHMARK(on_the_plain_path<BM_menu_page_turn>)->Name("BM_menu_page_turn_plain_path")->Unit(benchmark::kMillisecond);

void BM_memset_list_area_bytes(benchmark::State& state)
{
    memset_bytes(state, LIST_BYTES);
}
BENCHMARK(BM_memset_list_area_bytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

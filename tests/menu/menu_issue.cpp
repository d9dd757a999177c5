#include "menu_issue.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "magtext/issue_format.h"

namespace {


void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A PCX picture of w x h pixels, rows coded on their own as the usual writers do.
std::vector<uint8_t> encode_pcx(int w, int h, uint8_t (*colour_of_row)(int y), const uint8_t* palette)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[9] = static_cast<uint8_t>((w - 1) >> 8);
    out[10] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[11] = static_cast<uint8_t>((h - 1) >> 8);
    out[65] = 1;
    out[66] = static_cast<uint8_t>(w & 0xFF);
    out[67] = static_cast<uint8_t>(w >> 8);
    for (int y = 0; y < h; ++y) {
        const uint8_t v = colour_of_row(y);
        for (int left = w; left > 0;) {
            const int run = left < 63 ? left : 63;
            if (run == 1 && v < 0xC0) {
                out.push_back(v);
            } else {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
                out.push_back(v);
            }
            left -= run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

// Puts the picture at `start` with its palette ending at `end`, zeros between.
void place_picture(std::vector<uint8_t>& container, std::vector<uint8_t> picture, std::size_t start, std::size_t end)
{
    const std::size_t data_size = picture.size() - 768;
    if (start + data_size > end - 768) {
        throw std::runtime_error("fixture picture does not fit its room");
    }
    std::copy(picture.begin(), picture.begin() + static_cast<long>(data_size), container.begin() + static_cast<long>(start));
    std::copy(picture.end() - 768, picture.end(), container.begin() + static_cast<long>(end - 768));
}

uint8_t background_row(int y)
{
    if (y < 191) {
        return HIDDEN_HEADER_COLOUR;
    }
    return y < 271 ? VISIBLE_HEADER_COLOUR : LIST_BACKGROUND_COLOUR;
}

uint8_t bar_row(int) { return BUTTON_BAR_COLOUR; }
uint8_t pointer_row(int) { return POINTER_COLOUR; }

}  // namespace

Entry numbered_entry(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "ARTI%04d", i);
    std::string prefix;
    if (i % 3 == 1) {
        prefix = "^3";
    } else if (i % 3 == 2) {
        prefix = "\xF8" "5";
    }
    return {prefix + std::string(static_cast<std::size_t>(numbered_entry_cells(i)), 'X'), name};
}

uint8_t numbered_entry_colour(int i)
{
    static const uint8_t colours[3] = {33, 253, 53};
    return colours[i % 3];
}

int numbered_entry_cells(int i) { return i % 40 + 1; }

std::vector<Entry> numbered_entries(int count)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(numbered_entry(i));
    }
    return entries;
}

MenuIssue::MenuIssue() = default;

MenuIssue::~MenuIssue()
{
    // MENU_KEEP_FIXTURES keeps the directory, snapshots and all, for a look after a failure.
    if (std::getenv("MENU_KEEP_FIXTURES") != nullptr) {
        std::fprintf(stderr, "fixture kept in %s\n", dir_.c_str());
        scratch_.keep();
    }
}

void MenuIssue::write_text_file(const std::vector<Entry>& entries, bool with_end_marker)
{
    std::string bytes;
    for (const Entry& e : entries) {
        bytes += e.title + "\r\n" + e.name + "\r\n";
    }
    if (with_end_marker) {
        for (const Entry& e : entries) {
            if (e.name.size() == 8 && e.name[0] != '@') {
                bytes += "\xFE" + e.name + "\r\nText von " + e.name + "\r\n";
            }
        }
        bytes += "\xFE";
    }
    write_raw_text_file(bytes);
}

void MenuIssue::write_raw_text_file(const std::string& bytes) { write_file(path("vemi8txt.dat"), bytes); }

void MenuIssue::write_pictures()
{
    uint8_t palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>((i & 63) << 2);
        palette[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 63) << 2);
        palette[3 * i + 2] = FIXTURE_BLUE << 2;
    }
    palette[0] = palette[1] = 0;
    uint8_t unused_palette[768];
    std::memset(unused_palette, 0x3F, sizeof unused_palette);

    std::vector<uint8_t> container(BUTTONS_PICTURE.end, 0);
    place_picture(container, encode_pcx(10, 20, pointer_row, unused_palette), POINTER_PICTURE.start, POINTER_PICTURE.end);
    place_picture(container, encode_pcx(640, 480, background_row, palette), BACKGROUND_PICTURE.start, BACKGROUND_PICTURE.end);
    place_picture(container, encode_pcx(640, 16, bar_row, unused_palette), BUTTONS_PICTURE.start, BUTTONS_PICTURE.end);
    write_file(path("vemi8.-6-"), std::string(container.begin(), container.end()));
}

void MenuIssue::write_font()
{
    // Every glyph but 0 and the space is a filled cell, so that a snapshot
    // shows each drawn character as an 8 x 16 block of its colour.
    std::string font(4096, '\xFF');
    for (const int c : {0, int{' '}}) {
        std::fill(font.begin() + c * 16, font.begin() + c * 16 + 16, '\0');
    }
    write_file(path("vemi8.-5-"), font);
}

void MenuIssue::write_reader(ReaderKind kind)
{
    const std::string file = path("vemi8.-1-");
    std::filesystem::remove(file);
    if (kind == ReaderKind::missing) {
        return;
    }
    if (kind == ReaderKind::records) {
        write_file(file,
                   "#!/bin/sh\n"
                   "{ printf 'argc=%s' \"$#\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> reader_calls.txt\n");
    } else {
        write_file(file, "#!/bin/sh\necho crashed >> reader_calls.txt\nkill -SEGV $$\n");
    }
    chmod(file.c_str(), 0755);
}

void MenuIssue::write_issue(const std::vector<Entry>& entries)
{
    write_text_file(entries);
    write_pictures();
    write_font();
    write_reader(ReaderKind::records);
}

void MenuIssue::copy_from(const std::string& source_dir, const std::vector<std::string>& names)
{
    for (const std::string& n : names) {
        std::filesystem::copy_file(source_dir + "/" + n, path(n), std::filesystem::copy_options::overwrite_existing);
    }
}

MenuRun MenuIssue::run(const std::string& script, int timeout_ms) const
{
    write_file(path("script.txt"), script);
    const std::string out_path = path("stdout.txt");
    const std::string err_path = path("stderr.txt");
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(dir_.c_str()) != 0) {
            _exit(126);
        }
        setenv("VEMI_HOST", "headless", 1);
        setenv("VEMI_SCRIPT", "script.txt", 1);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execl(VEMI8_PATH, "vemi8.exe", static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    MenuRun result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.status = -2;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

std::vector<std::string> MenuIssue::reader_calls() const
{
    std::vector<std::string> calls;
    std::ifstream f(path("reader_calls.txt"));
    for (std::string line; std::getline(f, line);) {
        calls.push_back(line);
    }
    return calls;
}

Snapshot MenuIssue::snap(const std::string& name) const
{
    Snapshot s;
    const std::string file_path = path(name);
    std::FILE* f = std::fopen(file_path.c_str(), "rb");
    if (f == nullptr) {
        throw std::runtime_error("no snapshot " + file_path);
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        throw std::runtime_error("bad snapshot " + file_path);
    }
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        throw std::runtime_error("snapshot is not 8-bit indexed: " + file_path);
    }
    s.width = static_cast<int>(png_get_image_width(png, info));
    s.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp plte = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &plte, &entries);
    s.palette.assign(768, 0);
    for (int i = 0; i < entries && i < 256; ++i) {
        s.palette[3 * i] = plte[i].red;
        s.palette[3 * i + 1] = plte[i].green;
        s.palette[3 * i + 2] = plte[i].blue;
    }
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
        rows[y] = s.pixels.data() + static_cast<std::size_t>(y) * s.width;
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return s;
}

int drawn_cells(const Snapshot& s, int row)
{
    const int y = visible_row(271 + 16 * row + 8);
    int k = 0;
    while (k < 80 && s.at(8 * k + 4, y) != 0) {
        ++k;
    }
    return k;
}

uint8_t first_cell_colour(const Snapshot& s, int row) { return s.at(4, visible_row(271 + 16 * row + 8)); }

int pointer_drawn_at(const Snapshot& s, int x, int y)
{
    // A pointer low on the screen is only partly visible; its visible rows count.
    int seen = 0;
    for (int dy = 0; dy < 20; ++dy) {
        const int sy = visible_row(y + dy);
        if (sy < 0 || sy >= s.height) {
            continue;
        }
        for (int dx = 0; dx < 10; ++dx) {
            if (x + dx >= s.width || s.at(x + dx, sy) != POINTER_COLOUR) {
                return 0;
            }
        }
        ++seen;
    }
    return seen > 0;
}

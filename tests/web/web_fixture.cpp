#include "web_fixture.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace web_test {

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

CommandResult run_command(const std::string& command)
{
    CommandResult result;
    ScratchDir out;
    const fs::path log = out.path() / "output";
    const int status = std::system((command + " > " + quoted(log.string()) + " 2>&1 < /dev/null").c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = read_text(log);
    return result;
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

CommandResult export_issue(const fs::path& issue_dir, const fs::path& out_dir)
{
    return run_command(quoted(VEMI_ISSUE_TOOL) + " export-html " + quoted(issue_dir.string()) + " "
                       + quoted(out_dir.string()));
}

namespace {

// Chromium with no network of its own and a profile of the test's; as root
// it refuses to start without --no-sandbox, which users never need.
std::string chromium(const fs::path& profile)
{
    std::string command =
        "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--hide-scrollbars --force-device-scale-factor=1 --user-data-dir="
        + quoted(profile.string());
    if (geteuid() == 0) command += " --no-sandbox";
    return command;
}

}  // namespace

std::string dump_dom(const fs::path& page, const fs::path& profile)
{
    ScratchDir out;
    const fs::path dom = out.path() / "dom.html";
    const int status = std::system((chromium(profile) + " --dump-dom " + quoted("file://" + page.string()) + " > "
                                    + quoted(dom.string()) + " 2>/dev/null")
                                       .c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return read_text(dom);
}

Picture screenshot(const fs::path& page, int width, int height, const fs::path& profile)
{
    ScratchDir out;
    const fs::path shot = out.path() / "shot.png";
    std::system((chromium(profile) + " --window-size=" + std::to_string(width) + "," + std::to_string(height)
                 + " --screenshot=" + quoted(shot.string()) + " " + quoted("file://" + page.string())
                 + " > /dev/null 2>&1")
                    .c_str());
    return read_png_rgb(shot);
}

Picture read_png_rgb(const fs::path& file)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return picture;
}

}  // namespace web_test

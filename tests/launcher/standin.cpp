// A stand-in for the programs that start.exe and the player run. Copied into
// a test directory under a program's file name (vemintro.exe, vemi8.exe,
// vemi8.-2-), it records how it was called and ends as it is told, through
// files in the directory named by VEMI_STANDIN_DIR:
//   calls.log         one line a call: the arguments, argv[0] first, tab-separated
//   NAME.status       the exit status to end with (default 0)
//   NAME.audio        when present: wait until the file named by
//                     SDL_DISKAUDIOFILE holds a non-zero byte, at most the
//                     milliseconds this file gives (default 5000), and add
//                     "audio=yes" or "audio=no" to the line
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

bool file_has_sound(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it)
        if (*it != 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* dir = std::getenv("VEMI_STANDIN_DIR");
    if (dir == nullptr) return 99;
    const std::string name = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    const std::filesystem::path base(dir);

    std::string line;
    for (int i = 0; i < argc; ++i) line += (i ? "\t" : "") + std::string(argv[i]);

    if (std::filesystem::exists(base / (name + ".audio"))) {
        int wait_ms = 5000;
        std::ifstream(base / (name + ".audio")) >> wait_ms;
        const char* audio = std::getenv("SDL_DISKAUDIOFILE");
        bool heard = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (audio != nullptr && !heard && std::chrono::steady_clock::now() < until) {
            heard = file_has_sound(audio);
            if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        line += heard ? "\taudio=yes" : "\taudio=no";
    }
    std::ofstream(base / "calls.log", std::ios::app) << line << '\n';

    int status = 0;
    std::ifstream(base / (name + ".status")) >> status;
    return status;
}

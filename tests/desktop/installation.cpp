/*
 * Gives the tests one shared installation, prepared by the first call of installation() and reused
 * afterwards. run starts a child process and waits for it; installation uses it for the cmake
 * install step. A failure is not thrown but kept in ok and problem, so callers check ok first.
 */
#include "tests/desktop/installation.h"

#include <chrono>
#include <cstdlib>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace desktop_test {

namespace fs = std::filesystem;

int run(const std::vector<std::string>& argv, std::string* output, const std::vector<std::string>& environment,
        const std::string& input)
{
    test_support::ChildSetup setup;
    // at throws on an empty argv, before begin() + 1 below would step past the end.
    setup.program = argv.at(0);
    setup.arguments.assign(argv.begin() + 1, argv.end());
    setup.environment = environment;
    const test_support::PipedRun result = test_support::run_piped(setup, input, std::chrono::minutes(5));
    if (output != nullptr) *output = result.output + result.errors;
    return result.timed_out ? -1 : result.status;
}

Installation& installation()
{
    static Installation inst = [] {
        Installation i;
        if (const char* prefix = std::getenv("VEMI8_INSTALLED_PREFIX"); prefix != nullptr && prefix[0] == '/') {
            i.root = "/";
            i.prefix = prefix;
            i.ok = fs::exists(i.prefix / "bin/vemi8");
            if (!i.ok) i.problem = std::string("no vemi8 in ") + prefix + "/bin";
            return i;
        }
        // Static, so the folder outlives this lambda; the Installation holds only paths into it.
        static test_support::ScratchDir staged("desktop-install");  // removed when the tests end
        i.root = staged.path();
        // "usr" has no leading slash because appending an absolute path would replace the root.
        i.prefix = i.root / "usr";
        std::string out;
        const int rc =
            run({"cmake", "--install", VEMI_BUILD_DIR, "--prefix", "/usr"}, &out, {"DESTDIR=" + i.root.string()});
        i.ok = rc == 0;
        if (!i.ok) i.problem = "cmake --install failed:\n" + out;
        return i;
    }();
    return inst;
}

}  // namespace desktop_test

// AT-SPI's word on a screen reader, asked of a private session bus (a
// dbus-daemon of the test's own) on which the test plays org.a11y.Bus.
#include "hosts/sdl/screen_reader_status.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

// Asks desktop_screen_reader_runs for its answer on a bus daemon the test starts for itself, so
// the result does not hang on the desktop around it. A second thread plays org.a11y.Bus while the
// test's own thread asks. Two flags tie them together: `owned` tells the test that the name is
// held, `stop` tells the thread to leave. The daemon has to be up before the session address
// points to it, and each thread is joined before the flags it refers to go out of scope.
struct PrivateBus {
    pid_t pid = -1;
    std::string address;

    bool start(const std::string& dir)
    {
        address = "unix:path=" + dir + "/bus";
        // No service folders: nothing is started for a name asked for.
        std::ofstream(dir + "/bus.conf")
            << "<busconfig><type>session</type><listen>" << address
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        test_support::ChildSetup setup;
        setup.program = "dbus-daemon";
        // --nofork keeps the daemon in the very process whose pid is held, so the destructor's
        // signal and waitpid reach it.
        setup.arguments = {"--config-file=" + dir + "/bus.conf", "--nofork"};
        pid = test_support::start_in_background(setup, dir + "/bus.out", dir + "/bus.err");
        // The child's pid says nothing about readiness; the socket file shows that the daemon has
        // bound its address.
        return pid > 0 && test_support::wait_for([&] { return access((dir + "/bus").c_str(), F_OK) == 0; }, 10);
    }
    ~PrivateBus()
    {
        // With -1, kill would signal every process the user may signal, so a bus that never
        // started must stop here.
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// org.a11y.Bus on `address`, answering Get of ScreenReaderEnabled with
// `enabled` until `stop`.
void play_a11y_bus(const std::string& address, bool enabled, std::atomic<bool>& owned, std::atomic<bool>& stop)
{
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other users of libdbus in this process, so this
    // thread may close it. It does not register itself, hence dbus_bus_register before a name is
    // asked for.
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (bus == nullptr || !dbus_bus_register(bus, &error)
        || dbus_bus_request_name(bus, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
               != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        // Losing the name to another owner is a reply, not an error, so the message can be null
        // here.
        std::fprintf(stderr, "org.a11y.Bus not owned: %s\n", error.message != nullptr ? error.message : "");
        dbus_error_free(&error);
        return;
    }
    owned = true;
    // The 50 ms limit lets the loop look at `stop` even when no message comes.
    while (!stop && dbus_connection_read_write(bus, 50)) {
        DBusMessage* m = dbus_connection_pop_message(bus);
        if (m == nullptr) continue;
        if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
            DBusMessage* reply = dbus_message_new_method_return(m);
            DBusMessageIter top, inner;
            dbus_message_iter_init_append(reply, &top);
            // Get returns a variant, so the boolean goes inside a container of signature "b".
            // D-Bus booleans are 32 bits wide, which is why a dbus_bool_t is passed and not the
            // address of a bool.
            dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "b", &inner);
            dbus_bool_t value = enabled ? TRUE : FALSE;
            dbus_message_iter_append_basic(&inner, DBUS_TYPE_BOOLEAN, &value);
            dbus_message_iter_close_container(&top, &inner);
            dbus_connection_send(bus, reply, nullptr);
            dbus_message_unref(reply);
        }
        dbus_message_unref(m);
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

TEST(ScreenReaderStatus, TheDesktopsWordOrFalse)
{
    if (!test_support::have_program("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
    test_support::ScratchDir scratch{"a11y-bus"};
    // Declared after the scratch folder and so destroyed before it: the daemon ends while its
    // folder is still there.
    PrivateBus bus;
    ASSERT_TRUE(bus.start(scratch.path().string())) << "no private bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    EXPECT_FALSE(desktop_screen_reader_runs(1000)) << "no AT-SPI on the bus";
    for (bool enabled : {true, false}) {
        std::atomic<bool> owned{false}, stop{false};
        std::thread a11y([&] { play_a11y_bus(bus.address, enabled, owned, stop); });
        const bool played = test_support::wait_for([&] { return owned.load(); }, 10);
        if (played) {
            EXPECT_EQ(desktop_screen_reader_runs(5000), enabled);
        }
        // A failed ASSERT returns from the test, and destroying a thread not yet joined ends the
        // program, so `played` is asserted only after the join.
        stop = true;
        a11y.join();
        ASSERT_TRUE(played) << "the test's org.a11y.Bus did not come";
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + scratch.file("none")).c_str(), 1);
    EXPECT_FALSE(desktop_screen_reader_runs(1000)) << "no bus there";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace

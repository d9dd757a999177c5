/*
 * Puts one property query to the session bus over a short-lived connection and reduces every
 * outcome to a bool, where only a well-formed TRUE counts as yes. The address is settled first, so
 * with none found libdbus is not called at all. The reply's type is then checked before its value
 * is read.
 */
#include "hosts/sdl/screen_reader_status.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The session bus's address: the environment's, else the usual socket in
// the runtime directory. Never a bus started for the asking (libdbus would
// launch one through X when neither is there).
std::string session_bus_address()
{
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && named[0] != '\0') return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    if (access(socket.c_str(), F_OK) != 0) return {};
    return "unix:path=" + socket;
}

// Properties.Get wraps its value in a variant, hence the two iterators. The inner type is tested
// first because get_basic writes whatever type is there, and a string's pointer would overrun the
// four bytes of a dbus_bool_t.
bool boolean_in_variant(DBusMessage* reply)
{
    DBusMessageIter top;
    if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) return false;
    DBusMessageIter inner;
    dbus_message_iter_recurse(&top, &inner);
    if (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_BOOLEAN) return false;
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&inner, &value);
    return value != FALSE;
}

}  // namespace

bool desktop_screen_reader_runs(int timeout_ms)
{
    const std::string address = session_bus_address();
    if (address.empty()) return false;
    DBusError error;
    dbus_error_init(&error);
    // Private, since libdbus forbids closing a shared connection, and this one is closed below.
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (bus == nullptr) {
        dbus_error_free(&error);
        return false;
    }
    // With this flag set, libdbus would call _exit when the bus goes away, taking the whole
    // process along.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool runs = false;
    // The bus accepts no other message before this registration.
    if (dbus_bus_register(bus, &error)) {
        DBusMessage* ask =
            dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
        const char* interface = "org.a11y.Status";
        const char* property = "ScreenReaderEnabled";
        if (ask != nullptr
            && dbus_message_append_args(ask, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                        DBUS_TYPE_INVALID)) {
            DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, ask, timeout_ms, &error);
            // Null on an error reply or a timeout, which leaves the answer false.
            if (reply != nullptr) {
                runs = boolean_in_variant(reply);
                dbus_message_unref(reply);
            }
        }
        if (ask != nullptr) dbus_message_unref(ask);
    }
    dbus_error_free(&error);
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return runs;
}

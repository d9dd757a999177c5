// Compiled into every test program (an interface source of the support
// library): the tests' own programs, and the copies and stand-ins they
// start, live outside the magazine directory, so they find the hosts and
// the print program of this build through VEMI_HOST_DIR. A test that
// checks how installed programs find theirs removes it from the child's
// environment.
#include <cstdlib>

namespace {

const bool g_build_hosts_named = [] { return setenv("VEMI_HOST_DIR", VEMI_TEST_HOST_DIR, 0) == 0; }();

}  // namespace

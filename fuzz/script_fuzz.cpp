// The headless host's script parser on arbitrary script text.
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "hosts/shared/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Script script = parse_script(text);
    // Either commands or a reason, never both; a reason names its line.
    if (!script.error.empty()) {
        FUZZ_REQUIRE(script.commands.empty());
        FUZZ_REQUIRE(script.error.rfind("script line ", 0) == 0);
    }
    int previous_line = 0;
    for (const ScriptCommand& command : script.commands) {
        FUZZ_REQUIRE(command.line >= previous_line && command.line >= 1);
        previous_line = command.line;
        FUZZ_REQUIRE(script_op_name(command.op) != nullptr);
        if (command.op == ScriptOp::type) {
            TypedKey key;
            for (const char c : command.text) FUZZ_REQUIRE(typed_key(c, key));
        }
    }
    return 0;
}

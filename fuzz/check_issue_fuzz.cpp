// The issue checker on arbitrary files: byte 0 chooses the text file, the
// picture container or the font, the rest is the file.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "magtext/issue_format.h"
#include "tools/check_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    tools::Findings findings;
    switch (data[0] % 3) {
        case 0:
            tools::check_text_file(file, TEXT_FILE_NAME, findings);
            break;
        case 1:
            tools::check_container(file, PICTURE_FILE_NAME, findings);
            break;
        default:
            tools::check_font(file, FONT_FILE_NAME, findings);
            break;
    }
    for (const tools::Finding& finding : findings.list) {
        FUZZ_REQUIRE(!finding.message.empty());
        FUZZ_REQUIRE(!tools::format_finding(finding).empty());
    }
    return 0;
}

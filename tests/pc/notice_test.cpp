// Notices for the reader: said on standard error and kept in the PC's
// record for the window, oldest first, the last few of them.
#include "pc/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/testing.h"

namespace {

TEST(Notices, TheWindowGetsEachNewNoticeOnceInOrderAndTheTerminalTheSameWords)
{
    PcState* pc = pc_create_for_test();
    uint32_t seen = 0;
    testing::internal::CaptureStderr();
    show_notice("gedruckt: 1 Seite in /home/leser/Dokumente/vemi8.pdf");
    show_notice("Bildschirmfoto gespeichert: /home/leser/Bilder/vemi8/vemi0001.png");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "vemi: gedruckt: 1 Seite in /home/leser/Dokumente/vemi8.pdf\n"
              "vemi: Bildschirmfoto gespeichert: /home/leser/Bilder/vemi8/vemi0001.png\n");
    EXPECT_EQ(new_notices(*pc, &seen),
              (std::vector<std::string>{"gedruckt: 1 Seite in /home/leser/Dokumente/vemi8.pdf",
                                        "Bildschirmfoto gespeichert: /home/leser/Bilder/vemi8/vemi0001.png"}));
    EXPECT_TRUE(new_notices(*pc, &seen).empty()) << "a notice is shown once";

    // A window that looked away for long gets the last PC_NOTICES.
    for (int i = 0; i < PC_NOTICES + 2; ++i) put_notice_in_record(*pc, "notice " + std::to_string(i));
    const std::vector<std::string> last = new_notices(*pc, &seen);
    ASSERT_EQ(last.size(), static_cast<std::size_t>(PC_NOTICES));
    EXPECT_EQ(last.front(), "notice 2");
    EXPECT_EQ(last.back(), "notice " + std::to_string(PC_NOTICES + 1));

    // A notice being written is left for the next look.
    put_notice_in_record(*pc, "half");
    PcNotice& slot = pc->notices[(pc->notice_count.load() - 1) % PC_NOTICES];
    slot.sequence.fetch_add(1);
    EXPECT_TRUE(new_notices(*pc, &seen).empty());
    slot.sequence.fetch_add(1);
    EXPECT_EQ(new_notices(*pc, &seen), std::vector<std::string>{"half"});
    // And one whose slot still holds an older notice (counted, not yet written).
    pc->notice_count.fetch_add(1);
    EXPECT_TRUE(new_notices(*pc, &seen).empty());
    PcNotice& next = pc->notices[(pc->notice_count.load() - 1) % PC_NOTICES];
    next.number = pc->notice_count.load() - 1;
    std::snprintf(next.text, sizeof next.text, "late");
    EXPECT_EQ(new_notices(*pc, &seen), std::vector<std::string>{"late"});

    // A text longer than the record's slot is cut, never written past it.
    put_notice_in_record(*pc, std::string(PC_NOTICE_TEXT * 2, 'x'));
    EXPECT_EQ(new_notices(*pc, &seen), std::vector<std::string>{std::string(PC_NOTICE_TEXT - 1, 'x')});
}

}  // namespace

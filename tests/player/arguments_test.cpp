// The player's command line: what start.exe passes, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/arguments.h"

namespace {

struct Parsed {
    bool ok;
    PlayerArguments arguments;
    std::string error;
};

// The vector ends without the null pointer that main's argv has, so the parser has to go by the
// count alone.
Parsed parse(std::vector<const char*> argv)
{
    Parsed p{};
    p.ok = parse_player_arguments(static_cast<int>(argv.size()), argv.data(), p.arguments, p.error);
    return p;
}

TEST(Arguments, WhatStartPassesIsTaken)
{
    // The first word is the player's own name; the music file, the program, the device digit and
    // the optional -m follow.
    const Parsed p = parse({"vemi8.-2-", "vemi8.-4-", "vemi8.exe", "3", "-m"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.arguments.music_file, "vemi8.-4-");
    EXPECT_EQ(p.arguments.program, "vemi8.exe");
    EXPECT_EQ(p.arguments.device, '3');
    EXPECT_TRUE(p.arguments.loop);

    const Parsed once = parse({"vemi8.-2-", "song.mod", "menu", "1"});
    ASSERT_TRUE(once.ok) << once.error;
    EXPECT_FALSE(once.arguments.loop) << "without -m the piece plays once";
}

TEST(Arguments, BadCommandLinesAreRefusedWithAReason)
{
    // Each line breaks a rule: words missing, a digit outside 1 to 4, two characters or none for
    // the device, an unknown option, a word too many, or an empty file or program name.
    const std::vector<std::vector<const char*>> bad = {
        {"vemi8.-2-"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "5", "-m"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "0", "-m"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "12", "-m"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "", "-m"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "1", "-x"},
        {"vemi8.-2-", "vemi8.-3-", "vemi8.exe", "1", "-m", "more"},
        {"vemi8.-2-", "", "vemi8.exe", "1", "-m"},
        {"vemi8.-2-", "vemi8.-3-", "", "1", "-m"},
    };
    for (const auto& argv : bad) {
        std::string line;
        for (const char* a : argv) line += std::string(a) + " ";
        // The joined words tell which line failed; an empty argument shows as two spaces in a row.
        SCOPED_TRACE(line);
        const Parsed p = parse(argv);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.error.empty());
    }
}

}  // namespace

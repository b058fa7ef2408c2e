/*
 * Feeds byte streams to a StreamFramer and compares the lines it hands out, together with its two
 * counters, to what each stream should give. Each stream goes in three times, whole, byte by byte
 * and in random pieces, so a length, line end or frame that straddles two Feed calls must not
 * change the result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/syslog/StreamFramer.h"

namespace {

struct Framed {
    std::vector<std::string> lines;
    uint64_t cut = 0;
    uint64_t broken = 0;
    bool operator==(const Framed&) const = default;
};

// The stream fed in pieces of the given sizes (the last one takes the rest), then ended.
Framed Frame(const std::string& stream, const std::vector<size_t>& pieces) {
    StreamFramer framer;
    Framed framed;
    const auto sink = [&](std::string_view line) { framed.lines.emplace_back(line); };
    size_t at = 0;
    for (size_t piece : pieces) {
        // The pieces may add up to more than the stream, and substr throws once its start lies
        // past the end.
        if (at >= stream.size()) break;
        framer.Feed(std::string_view(stream).substr(at, piece), sink);
        at += piece;
    }
    if (at < stream.size()) framer.Feed(std::string_view(stream).substr(at), sink);
    // Must come before the counters are read: only the end of the stream completes a last line
    // without a line end and shows a counted frame to be cut short.
    framer.Finish(sink);
    framed.cut = framer.Cut();
    framed.broken = framer.Broken();
    return framed;
}

struct Case {
    const char* name;
    std::string stream;
    Framed framed;
};

// A counted frame keeps its bytes even if they are line ends, so "9 <13>two\n\n" gives all nine;
// lines lose theirs, and empty lines are dropped. After "8193 " the first 8192 bytes are handed
// out, the "y" is swallowed as the frame's last byte, and "z" is a line of its own.
TEST(StreamFramerTest, TellsCountedFramesFromLinesPerFrameAndCutsTheLongOnes) {
    const std::string longest(StreamFramer::kLongestFrame, 'x');
    const Case cases[] = {
        {"lines", "<13>one\n<13>two\r\n\n<13>three", {{"<13>one", "<13>two", "<13>three"}}},
        {"counted", "7 <13>one9 <13>two\n\n", {{"<13>one", "<13>two\n\n"}}},
        {"mixed", "<1>a\n3 <2>5 <3>b\n<4>c\n", {{"<1>a", "<2>", "<3>b\n", "<4>c"}}},
        {"digits that are no length", "12ab\n1234567890 x\n", {{"12ab", "1234567890 x"}}},
        {"exactly the longest", "8192 " + longest + longest + "\n", {{longest, longest}}},
        {"counted too long", "8193 " + longest + "yz\n", {{longest, "z"}, 1}},
        {"line too long", longest + "yyy\n<1>next\n", {{longest, "<1>next"}, 1}},
        {"a megabyte in one frame",
         "1048576 " + std::string(1 << 20, 'x') + "<1>after\n",
         {{longest, "<1>after"}, 1}},
        {"cut short", "<1>whole\n20 <1>half", {{"<1>whole"}, 0, 1}},
    };
    std::mt19937 random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Frame(c.stream, {}), c.framed);
        // However the stream is split as it arrives.
        EXPECT_EQ(Frame(c.stream, std::vector<size_t>(c.stream.size(), 1)), c.framed);
        std::vector<size_t> pieces;
        // At most 1000 bytes go in as small pieces; the rest of a longer stream follows in one.
        for (size_t i = 0; i < 50; ++i) pieces.push_back(random() % 20 + 1);
        EXPECT_EQ(Frame(c.stream, pieces), c.framed);
    }
}

}  // namespace

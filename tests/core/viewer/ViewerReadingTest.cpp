#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <vector>

#include "store/LogFileFormat.h"
#include "viewer/LogFields.h"
#include "viewer/LogLineCutting.h"
#include "viewer/ViewerFileReader.h"
#include "viewer/ViewerLogParser.h"
#include "viewer/ViewerTab.h"

namespace fs = std::filesystem;

namespace {

// A line framed like the recorder writes it, with the priority field given as text.
std::string Line(const std::string& priority, const std::string& time, const std::string& host,
                 const std::string& text) {
    return "\x1e" + priority + "\x1f\x1e" + time + "\x1f\x1e" + host + "\x1f\x1e" + text +
           "\x1f\r\n";
}

std::vector<std::string> Texts(const std::vector<ViewerRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.text);
    return texts;
}

using Strings = std::vector<std::string>;

struct PriorityCase {
    std::string field;
    int tab;
};

class PriorityRule : public testing::TestWithParam<PriorityCase> {};

TEST_P(PriorityRule, OnlyNoticesAndInformationOfTheRouterFacilitiesShow) {
    EXPECT_EQ(ViewerTabOfPriority(ReadPriority(GetParam().field)), GetParam().tab)
        << "field \"" << GetParam().field << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Priorities, PriorityRule,
    testing::Values(
        // Facility 16 to 20, severity 5 and 6, each to its own tab.
        PriorityCase{"133", 0}, PriorityCase{"134", 0}, PriorityCase{"141", 1},
        PriorityCase{"150", 2}, PriorityCase{"157", 3}, PriorityCase{"165", 4},
        PriorityCase{"166", 4},
        // Other severities of the same facilities, kept by the live pages, are not shown.
        PriorityCase{"128", -1}, PriorityCase{"132", -1}, PriorityCase{"135", -1},
        PriorityCase{"163", -1},
        // Neighbouring facilities: 15 and the status reports of 21.
        PriorityCase{"126", -1}, PriorityCase{"173", -1}, PriorityCase{"174", -1},
        // The C library's reading: blanks, a sign, digits up to the first other byte.
        PriorityCase{" \t134", 0}, PriorityCase{"+134", 0}, PriorityCase{"134x9", 0},
        PriorityCase{"0000000000134", 0}, PriorityCase{"-134", -1}, PriorityCase{"x134", -1},
        PriorityCase{"", -1},
        // Huge numbers must not wrap round onto a tab (2^32 + 134, 2^64 + 134).
        PriorityCase{"4294967430", -1}, PriorityCase{"18446744073709551750", -1},
        PriorityCase{"-4294967162", -1}));

struct CutCase {
    std::string bytes;
    size_t start;
    size_t end;
};

TEST(LineCutting, ALineEndsBeforeTheFirstCrLfAfterItsFirstByte) {
    const size_t none = std::string::npos;
    const std::vector<CutCase> cases = {
        {"ab\r\ncd\r\n", 0, 2},
        {"ab\r\ncd\r\n", 4, 6},
        // A CR LF at a line's very start belongs to the line.
        {"\r\nab\r\n", 0, 4},
        {"\r\n\r\n", 0, 2},
        {"a\r\n", 0, 1},
        // Too short to hold a byte and a CR LF, or no CR LF at all.
        {"\r\n", 0, none},
        {"ab\n\rcd", 0, none},
        {"abc", 0, none},
        // A bare LF or CR does not end a line; the CR before the LF does.
        {"a\nb\rc\r\r\n", 0, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindLineEnd(c.bytes, c.start), c.end)
            << testing::PrintToString(c.bytes) << " from " << c.start;
    }
}

TEST(LineCutting, EmptyLinesJoinTheNextEntryAndAnUnendedLastLineIsDropped) {
    const std::string unended = Line("134", "t", "h", "unended");
    const std::string bytes =
        "\r\n" + Line("134", "t", "h", "after an empty line") + Line("134", "t", "h", "second") +
        "\r\n\r\n" + Line("134", "t", "h", "after two") + unended.substr(0, unended.size() - 2);
    EXPECT_EQ(Texts(ParseLogBytes(bytes)[0]),
              (Strings{"after two", "second", "after an empty line"}));
}

TEST(LineCutting, PiecesCutAnywhereGiveTheSameRowsAsTheWholeFile) {
    const std::string bytes = "\r\n" + Line("134", "t", "h", "a") + "\r\n\r\n" +
                              Line("166", "t", "h", std::string(40, 'b')) + "\n" +
                              Line("141", "t", "h", "c\r") + "x\r";
    const ViewerTabs whole = ParseLogBytes(bytes);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        for (size_t cut2 = cut; cut2 <= bytes.size(); cut2 += 7) {
            ViewerLogParser parser;
            std::string pending;
            for (const auto& piece :
                 {bytes.substr(0, cut), bytes.substr(cut, cut2 - cut), bytes.substr(cut2)}) {
                pending += piece;
                pending.erase(0, parser.ParseLines(pending));
            }
            const ViewerTabs pieced = parser.TakeTabs();
            for (int tab = 0; tab < kLogCategoryCount; ++tab) {
                ASSERT_EQ(Texts(pieced[tab]), Texts(whole[tab]))
                    << "cut at " << cut << ", " << cut2;
            }
        }
    }
}

struct FieldCase {
    std::string line;
    std::optional<LogFields> fields;
};

TEST(FourFields, ExactlyFourStartsAndFourEndsMakeAnEntry) {
    const std::vector<FieldCase> cases = {
        {"\x1e"
         "134\x1f\x1eJan  2\x1f\x1eR\x1f\x1elink up\x1f",
         LogFields{"134", "Jan  2", "R", "link up"}},
        // Bytes outside the frames do not matter.
        {"\r\n\x1e"
         "134\x1f-\x1et\x1f\x1eh\x1f\x1em\x1f\r",
         LogFields{"134", "t", "h", "m"}},
        // A field whose end comes before its start is empty.
        {"\x1f\x1e"
         "134\x1e"
         "t\x1f\x1eh\x1f\x1em\x1f",
         LogFields{"", "t", "h", "m"}},
        {"\x1e\x1f\x1e\x1f\x1e\x1f\x1e\x1f", LogFields{"", "", "", ""}},
        // A separator too many or too few, anywhere.
        {"\x1e"
         "134\x1f\x1et\x1f\x1eh\x1f\x1em\x1fx\x1f",
         std::nullopt},
        {"\x1e"
         "134\x1f\x1et\x1f\x1eh\x1f\x1e\x1em\x1f",
         std::nullopt},
        {"\x1e"
         "134\x1f\x1et\x1f\x1eh\x1f",
         std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLogFields(c.line), c.fields) << testing::PrintToString(c.line);
    }
}

TEST(FourFields, AStraySeparatorAnywhereInTheMessageSkipsTheLine) {
    const std::string message = "0123456789abcdefghijklmnopqrstu";
    ASSERT_EQ(SplitLogFields(Line("134", "t", "h", message)),
              (LogFields{"134", "t", "h", message}));
    for (size_t at = 0; at <= message.size(); ++at) {
        for (const char separator : {kFieldStart, kFieldEnd}) {
            std::string text = message;
            text.insert(at, 1, separator);
            EXPECT_EQ(SplitLogFields(Line("134", "t", "h", text)), std::nullopt)
                << testing::PrintToString(text);
        }
    }
    const std::string bytes = Line("134", "t", "h", "kept") + Line("134", "t", "h",
                                                                   "a\x1f"
                                                                   "b");
    EXPECT_EQ(Texts(ParseLogBytes(bytes)[0]), (Strings{"kept"}));
}

TEST(ViewerRows, EachTabListsItsEntriesLastFirst) {
    const std::string bytes = Line("158", "1", "h", "a") + Line("134", "2", "h", "fw") +
                              Line("157", "3", "h", "b") + Line("132", "4", "h", "hidden") +
                              Line("158", "5", "h", "c");
    const ViewerTabs tabs = ParseLogBytes(bytes);
    EXPECT_EQ(Texts(tabs[int(LogCategory::Call)]), (Strings{"c", "b", "a"}));
    EXPECT_EQ(Texts(tabs[int(LogCategory::Firewall)]), (Strings{"fw"}));
    EXPECT_TRUE(tabs[int(LogCategory::Vpn)].empty());
}

// Every line the recorder can write reads back with its texts, if the viewer shows it.
TEST(ViewerRows, WhatTheRecorderWritesReadsBack) {
    std::string file;
    ViewerTabs expected;
    for (int facility = kFirstLogFacility; facility <= kStatusFacility; ++facility) {
        for (int severity = 0; severity < 8; ++severity) {
            SyslogEntry entry;
            entry.facility = facility;
            entry.severity = severity;
            entry.time = "Jan  1 10:00:0" + std::to_string(severity);
            entry.host = "R" + std::to_string(facility);
            entry.text = "text ~!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}" + std::to_string(severity);
            AppendLogLine(file, entry);
            if (facility <= kLastLogFacility && (severity == 5 || severity == 6)) {
                auto& rows = expected[facility - kFirstLogFacility];
                rows.insert(rows.begin(), ViewerRow{entry.time, entry.host, entry.text});
            }
        }
    }
    const ViewerTabs tabs = ParseLogBytes(file);
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        ASSERT_EQ(tabs[tab].size(), 2u);
        for (size_t i = 0; i < tabs[tab].size(); ++i) {
            EXPECT_EQ(tabs[tab][i].time, expected[tab][i].time);
            EXPECT_EQ(tabs[tab][i].host, expected[tab][i].host);
            EXPECT_EQ(tabs[tab][i].text, expected[tab][i].text);
        }
    }
}

class ViewerFile : public testing::Test {
  protected:
    ViewerFile() {
        char pattern[] = "/tmp/quolmar-viewer-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~ViewerFile() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
};

TEST_F(ViewerFile, AFileLargerThanAReadPieceGivesTheRowsOfTheWholeBytes) {
    std::string bytes;
    for (int i = 0; bytes.size() < 3'500'000; ++i) {
        bytes +=
            Line(i % 3 ? "134" : "166", "t", "h", std::to_string(i) + std::string(i % 300, 'x'));
    }
    bytes += Line("134", "t", "h", "unended").substr(0, 20);
    const ViewerFileLoad load = ReadViewerFile(Write("big.log", bytes));
    ASSERT_EQ(load.status, ViewerReadStatus::Loaded);
    const ViewerTabs whole = ParseLogBytes(bytes);
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        EXPECT_EQ(Texts(load.tabs[tab]), Texts(whole[tab]));
    }
}

TEST_F(ViewerFile, FilesThatCannotBeReadSayWhy) {
    EXPECT_EQ(ReadViewerFile(dir / "missing.log").status, ViewerReadStatus::CannotOpen);
    EXPECT_EQ(ReadViewerFile(dir).status, ViewerReadStatus::CannotOpen);
    const fs::path empty = Write("empty.log", "");
    EXPECT_EQ(ReadViewerFile(empty).status, ViewerReadStatus::Loaded);
    // 4 GiB and more is refused before a byte is read; a sparse file costs no disk.
    const fs::path huge = Write("huge.log", "");
    fs::resize_file(huge, uint64_t{1} << 32);
    EXPECT_EQ(ReadViewerFile(huge).status, ViewerReadStatus::ReadFailed);
}

TEST_F(ViewerFile, AStoppedReadHandsBackNoRows) {
    std::stop_source stop;
    stop.request_stop();
    const ViewerFileLoad load =
        ReadViewerFile(Write("a.log", Line("134", "t", "h", "m")), stop.get_token());
    EXPECT_EQ(load.status, ViewerReadStatus::Stopped);
    EXPECT_TRUE(load.tabs[0].empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/store/Classification.h"
#include "core/store/LogFileFormat.h"
#include "core/viewer/LogFields.h"
#include "core/viewer/LogLineCutting.h"
#include "core/viewer/SeparatorMasks.h"
#include "core/viewer/ViewerFileReader.h"
#include "core/viewer/ViewerLineScanner.h"
#include "core/viewer/ViewerTab.h"

#include "FilePermissions.h"
#include "LimitedChild.h"
#include "NotARegularFile.h"
#include "ReplaceByRename.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A line framed like the recorder writes it, with the priority field given as text.
std::string Line(const std::string& priority, const std::string& time, const std::string& host,
                 const std::string& text) {
    return "\x1e" + priority + "\x1f\x1e" + time + "\x1f\x1e" + host + "\x1f\x1e" + text +
           "\x1f\r\n";
}

using Strings = std::vector<std::string>;
using Starts = std::vector<uint32_t>;
// time, host and message of a row
using Texts = std::array<std::string, 3>;

// What the reading rules give, worked out line by line the plain way: each tab's line
// starts in file order and its rows' texts from the top.
struct RuleRows {
    std::array<Starts, kLogCategoryCount> starts;
    std::array<std::vector<Texts>, kLogCategoryCount> texts;
};

RuleRows ReadByTheRules(std::string_view bytes) {
    RuleRows rows;
    for (size_t start = 0, end; (end = FindLineEnd(bytes, start)) != std::string::npos;
         start = end + 2) {
        if (end - start > kLongestLogLine) continue;
        const auto fields = SplitLogFields(bytes.substr(start, end - start));
        const int tab = fields ? ViewerTabOfPriority(ReadPriority((*fields)[0])) : -1;
        if (tab < 0) continue;
        rows.starts[tab].push_back(static_cast<uint32_t>(start));
        rows.texts[tab].push_back(
            {std::string((*fields)[1]), std::string((*fields)[2]), std::string((*fields)[3])});
    }
    for (auto& texts : rows.texts) std::reverse(texts.begin(), texts.end());
    return rows;
}

// Where every line of the whole cut starts, entry or not.
std::vector<size_t> LineStarts(std::string_view bytes) {
    std::vector<size_t> starts = {0};
    for (size_t end; (end = FindLineEnd(bytes, starts.back())) != std::string::npos;)
        starts.push_back(end + 2);
    return starts;
}

// Entries, broken entries and stray line ends, separators and blank lines, with texts long
// and short, so that lines and fields begin and end anywhere in the scanner's 64-byte blocks.
std::string TrickyBytes(unsigned seed, size_t size) {
    std::mt19937 random(seed);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::string priorities[] = {"134", "141",   "150",  "157",  "166", "133", "132",
                                      "174", " +165", "0158", "-134", "",    "x"};
    const std::string strays[] = {"\r\n", "\r\n\r\n", "\r", "\n", "\x1e", "\x1f", "\n\r", "\r\r\n"};
    std::string bytes;
    while (bytes.size() < size) {
        if (pick(4) == 0) {
            bytes += strays[pick(std::size(strays))];
            continue;
        }
        std::string line =
            Line(priorities[pick(std::size(priorities))], "t" + std::to_string(bytes.size()),
                 std::string(pick(3), 'h'), std::string(pick(150), 'm'));
        if (pick(5) == 0) line.insert(pick(line.size()), strays[pick(std::size(strays))]);
        bytes += line;
    }
    return bytes;
}

std::array<Starts, kLogCategoryCount> StartsOf(const ViewerTabIndex& tabs) {
    std::array<Starts, kLogCategoryCount> starts;
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        for (size_t i = 0; i < tabs[tab].Count(); ++i)
            starts[tab].push_back(tabs[tab].LineStart(i));
    }
    return starts;
}

// The line starts a scanner finds in `bytes`, given in pieces that end at `cuts`.
std::array<Starts, kLogCategoryCount> Scan(const std::string& bytes,
                                           std::vector<size_t> cuts = {}) {
    auto arena = ViewerRowArena::ForFile(bytes.size(), 1);
    ViewerLineScanner scanner(*arena);
    cuts.push_back(bytes.size());
    std::string pending;
    size_t used = 0;
    for (size_t from = 0; size_t cut : cuts) {
        pending += bytes.substr(from, cut - from);
        from = cut;
        const size_t taken = scanner.ScanLines(pending, used);
        used += taken;
        pending.erase(0, taken);
    }
    return StartsOf(scanner.TakeRows());
}

std::vector<Texts> TabTexts(const ViewerFileIndex& index, LogCategory tab) {
    std::vector<Texts> texts;
    for (size_t row = 0; row < index.RowCount(tab); ++row) {
        const ViewerRow r = index.Row(tab, row);
        texts.push_back({r.time, r.host, r.text});
    }
    return texts;
}

Strings Messages(const ViewerFileIndex& index, LogCategory tab) {
    Strings messages;
    for (const Texts& texts : TabTexts(index, tab)) messages.push_back(texts[2]);
    return messages;
}

struct PriorityCase {
    std::string field;
    int tab;
};

class PriorityRule : public testing::TestWithParam<PriorityCase> {};

TEST_P(PriorityRule, ALineShowsInTheTabTheLivePagesFileItOn) {
    EXPECT_EQ(ViewerTabOfPriority(ReadPriority(GetParam().field)), GetParam().tab)
        << "field \"" << GetParam().field << "\"";
    // The scanner reads the recorder's three digits its own way; a line must land alike.
    const std::string line = Line(GetParam().field, "t", "h", "m");
    EXPECT_EQ(Scan(line)[GetParam().tab < 0 ? 0 : GetParam().tab].size(),
              GetParam().tab < 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Priorities, PriorityRule,
    testing::Values(
        // Firewall lines of every severity, warnings (132) among them.
        PriorityCase{"128", 0}, PriorityCase{"132", 0}, PriorityCase{"133", 0},
        PriorityCase{"134", 0}, PriorityCase{"135", 0},
        // VPN notices; user access, call and WAN information.
        PriorityCase{"141", 1}, PriorityCase{"150", 2}, PriorityCase{"158", 3},
        PriorityCase{"166", 4},
        // Other severities of those facilities, which the live pages drop too.
        PriorityCase{"142", -1}, PriorityCase{"149", -1}, PriorityCase{"157", -1},
        PriorityCase{"163", -1}, PriorityCase{"165", -1},
        // Neighbouring facilities: 15 and the status reports of 21.
        PriorityCase{"126", -1}, PriorityCase{"173", -1}, PriorityCase{"174", -1},
        // The C library's reading: blanks, a sign, digits up to the first other byte.
        PriorityCase{" \t134", 0}, PriorityCase{"+134", 0}, PriorityCase{"134x9", 0},
        PriorityCase{"0000000000134", 0}, PriorityCase{"-134", -1}, PriorityCase{"x134", -1},
        PriorityCase{"", -1}, PriorityCase{"13", -1}, PriorityCase{"1340", -1},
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

// A file read in parts is cut apart at these places; each must be a line start of the
// whole file's cut, whatever came before.
TEST(LineCutting, SureLineStartsAreLineStartsOfTheWholeCut) {
    for (unsigned seed = 0; seed < 20; ++seed) {
        const std::string bytes = "\r\n\r\n\r\n" + TrickyBytes(seed, 2000) + "\r\n\r\n\r\nx";
        const std::vector<size_t> starts = LineStarts(bytes);
        for (size_t from = 2; from < bytes.size(); ++from) {
            const size_t start = FindSureLineStart(bytes, from);
            if (start == std::string::npos) continue;
            EXPECT_GE(start, from + 2);
            EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), start))
                << "seed " << seed << ", from " << from << ": " << start;
        }
    }
    // Runs of CR LF: which of them end lines depends on where the run began.
    EXPECT_EQ(FindSureLineStart("ab\r\n\r\n\r\ncd", 2), 4u);
    EXPECT_EQ(FindSureLineStart("ab\r\n\r\n\r\ncd", 3), std::string::npos);
    EXPECT_EQ(FindSureLineStart("ab\r\n", 2), std::string::npos);
}

TEST(LineCutting, EmptyLinesJoinTheNextEntryAndAnUnendedLastLineIsDropped) {
    const std::string unended = Line("134", "t", "h", "unended");
    const std::string first = "\r\n" + Line("134", "t", "h", "after an empty line");
    const std::string second = Line("134", "t", "h", "second") + "\r\n\r\n";
    const std::string bytes =
        first + second + Line("134", "t", "h", "after two") + unended.substr(0, unended.size() - 2);
    EXPECT_EQ(Scan(bytes)[0],
              (Starts{0, uint32_t(first.size()), uint32_t(first.size() + second.size())}));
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

// The scanner counts the separators of a line over the 64-byte blocks it spans; a stray one
// must tell wherever it lies.
TEST(FourFields, AStraySeparatorAnywhereInTheMessageSkipsTheLine) {
    const std::string message = std::string(100, 'm') + "0123456789abcdefghijklmnopqrstu";
    ASSERT_EQ(SplitLogFields(Line("134", "t", "h", message)),
              (LogFields{"134", "t", "h", message}));
    const std::string kept = Line("134", "t", "h", "kept");
    for (size_t at = 0; at <= message.size(); ++at) {
        for (const char separator : {kFieldStart, kFieldEnd}) {
            std::string text = message;
            text.insert(at, 1, separator);
            EXPECT_EQ(SplitLogFields(Line("134", "t", "h", text)), std::nullopt)
                << testing::PrintToString(text);
            EXPECT_EQ(Scan(kept + Line("134", "t", "h", text) + kept)[0],
                      (Starts{0, uint32_t(kept.size() * 2 + text.size() - 4)}))
                << "stray at " << at;
        }
    }
}

TEST(Scanning, FindsTheEntriesTheRulesGiveLineByLine) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        const std::string bytes = TrickyBytes(seed, 5000);
        EXPECT_EQ(Scan(bytes), ReadByTheRules(bytes).starts) << "seed " << seed;
    }
}

TEST(Scanning, PiecesCutAnywhereGiveTheSameRowsAsTheWholeFile) {
    const std::string bytes = "\r\n" + Line("134", "t", "h", "a") + "\r\n\r\n" +
                              Line("166", "t", "h", std::string(140, 'b')) + "\n" +
                              Line("141", "t", "h", "c\r") + "x\r";
    const auto whole = Scan(bytes);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        for (size_t cut2 = cut; cut2 <= bytes.size(); cut2 += 7) {
            ASSERT_EQ(Scan(bytes, {cut, cut2}), whole) << "cut at " << cut << ", " << cut2;
        }
    }
}

TEST(SeparatorMasks, EachByteOfABlockIsFoundWhereItLies) {
    std::mt19937 random(7);
    const char bytes[] = {'\n', '\r', kFieldStart, kFieldEnd, 'a', '\0', '\x9e', '\x8a'};
    for (int round = 0; round < 200; ++round) {
        char block[64];
        SeparatorMasks expected;
        for (int i = 0; i < 64; ++i) {
            block[i] = bytes[random() % std::size(bytes)];
            expected.lineFeeds |= uint64_t{block[i] == '\n'} << i;
            expected.fieldStarts |= uint64_t{block[i] == kFieldStart} << i;
            expected.fieldEnds |= uint64_t{block[i] == kFieldEnd} << i;
        }
        const auto same = [&](const SeparatorMasks& masks) {
            return masks.lineFeeds == expected.lineFeeds &&
                   masks.fieldStarts == expected.fieldStarts &&
                   masks.fieldEnds == expected.fieldEnds;
        };
        EXPECT_TRUE(same(PortableSeparatorMasks(block)));
#if defined(__x86_64__) && defined(__GNUC__)
        if (HasAvx2()) {
            EXPECT_TRUE(same(Avx2SeparatorMasks(block)));
        }
#endif
    }
}

class ViewerFile : public testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Loads a file that must load.
    static std::shared_ptr<const ViewerFileIndex> Load(const fs::path& path,
                                                       const ViewerReadPlan& plan = {}) {
        ViewerFileLoad load = ReadViewerFile(path, {}, plan);
        EXPECT_EQ(load.status, ViewerReadStatus::Loaded);
        EXPECT_NE(load.index, nullptr);
        return load.index;
    }

    TempFolder folder{"quolmar-viewer"};
    const fs::path& dir = folder.Path();
};

TEST_F(ViewerFile, EachTabListsItsEntriesLastFirst) {
    const auto index =
        Load(Write("a.log", Line("158", "1", "h", "a") + Line("134", "2", "h", "fw") +
                                Line("158", "3", "h", "b") + Line("157", "4", "h", "hidden") +
                                Line("158", "5", "h", "c")));
    EXPECT_EQ(Messages(*index, LogCategory::Call), (Strings{"c", "b", "a"}));
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), (Strings{"fw"}));
    EXPECT_EQ(index->RowCount(LogCategory::Vpn), 0u);
}

// Every line the recorder can write reads back with its texts, if the viewer shows it.
TEST_F(ViewerFile, WhatTheRecorderWritesReadsBack) {
    std::string file;
    std::array<std::vector<Texts>, kLogCategoryCount> expected;
    for (int facility = kFirstLogFacility; facility <= kStatusFacility; ++facility) {
        for (int severity = 0; severity < 8; ++severity) {
            SyslogEntry entry;
            entry.facility = facility;
            entry.severity = severity;
            entry.time = "Jan  1 10:00:0" + std::to_string(severity);
            entry.host = "R" + std::to_string(facility);
            entry.text = "text ~!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}" + std::to_string(severity);
            AppendLogLine(file, entry);
            if (DestinationOf(facility, severity) == Destination::Log) {
                auto& rows = expected[facility - kFirstLogFacility];
                rows.insert(rows.begin(), Texts{entry.time, entry.host, entry.text});
            }
        }
    }
    const auto index = Load(Write("recorded.log", file));
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        EXPECT_EQ(TabTexts(*index, static_cast<LogCategory>(tab)), expected[tab]) << tab;
    }
}

// Read in parts side by side and in small pieces, a file gives the rows of the whole bytes.
TEST_F(ViewerFile, PartsAndPiecesGiveTheRowsOfTheWholeBytes) {
    std::string bytes;
    for (int i = 0; bytes.size() < 3'500'000; ++i) {
        bytes +=
            Line(i % 3 ? "134" : "166", "t", "h", std::to_string(i) + std::string(i % 300, 'x'));
        if (i % 1000 == 0) bytes += TrickyBytes(i, 3000);
    }
    bytes += Line("134", "t", "h", "unended").substr(0, 20);
    const RuleRows expected = ReadByTheRules(bytes);
    const fs::path path = Write("big.log", bytes);
    const std::vector<ViewerReadPlan> plans = {
        {}, {1, 1, 4096}, {3, 1, 100}, {4, 1'000'000, 1 << 20}};
    for (const ViewerReadPlan& plan : plans) {
        const auto index = Load(path, plan);
        for (int tab = 0; tab < kLogCategoryCount; ++tab) {
            ASSERT_EQ(TabTexts(*index, static_cast<LogCategory>(tab)), expected.texts[tab])
                << plan.threads << " threads, pieces of " << plan.pieceBytes;
        }
    }
}

TEST_F(ViewerFile, SmallFilesInManyPartsGiveTheRowsOfTheWholeBytes) {
    for (unsigned seed = 0; seed < 30; ++seed) {
        const std::string bytes = TrickyBytes(seed, 600);
        const RuleRows expected = ReadByTheRules(bytes);
        const auto index = Load(Write("small.log", bytes), {4, 1, 7});
        for (int tab = 0; tab < kLogCategoryCount; ++tab) {
            ASSERT_EQ(TabTexts(*index, static_cast<LogCategory>(tab)), expected.texts[tab])
                << "seed " << seed;
        }
    }
}

TEST_F(ViewerFile, FilesThatCannotBeReadSayWhy) {
    const ViewerFileLoad missing = ReadViewerFile(dir / "missing.log");
    EXPECT_EQ(missing.status, ViewerReadStatus::CannotOpen);
    EXPECT_EQ(missing.systemError, ENOENT);
    EXPECT_EQ(ReadViewerFile(dir).status, ViewerReadStatus::NotARegularFile);
    // A named pipe is no log file; opening it must not wait for a writer.
    const NotARegularFile pipe(folder, "pipe.log");
    ASSERT_TRUE(pipe.Made());
    EXPECT_EQ(ReadViewerFile(pipe.Path()).status, ViewerReadStatus::NotARegularFile);
    EXPECT_EQ(ReadViewerFile(kDevice).status, ViewerReadStatus::NotARegularFile);
    if (!WhyPermissionsDoNotLockOut()) {
        const fs::path locked = Write("locked.log", Line("134", "t", "h", "m"));
        fs::permissions(locked, fs::perms::none);
        const ViewerFileLoad refused = ReadViewerFile(locked);
        EXPECT_EQ(refused.status, ViewerReadStatus::CannotOpen);
        EXPECT_EQ(refused.systemError, EACCES);
    }
    const auto empty = Load(Write("empty.log", ""));
    EXPECT_TRUE(empty->HasNoRows());
    EXPECT_TRUE(Load(Write("status.log", Line("174", "t", "h", "status only")))->HasNoRows());
    EXPECT_FALSE(Load(Write("one.log", Line("166", "t", "h", "wan")))->HasNoRows());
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
    EXPECT_EQ(load.index, nullptr);
}

// The texts are read from the file when shown. A recording may go on appending, and the file
// may be cut short or deleted while the viewer shows it: none of it may end the viewer.
TEST_F(ViewerFile, RowsAreShownFromTheFileAsItWasWhenOpened) {
    const fs::path path =
        Write("live.log", Line("134", "t1", "h1", "m1") + Line("134", "t2", "h2", "m2"));
    const auto index = Load(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << Line("134", "t3", "h3", "m3");
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), (Strings{"m2", "m1"}));

    fs::remove(path);
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), (Strings{"m2", "m1"}));

    const fs::path cut =
        Write("cut.log", Line("134", "t1", "h1", "m1") + Line("134", "t2", "h2", "m2"));
    const auto cutIndex = Load(cut);
    fs::resize_file(cut, Line("134", "t1", "h1", "m1").size() + 3);
    EXPECT_EQ(TabTexts(*cutIndex, LogCategory::Firewall),
              (std::vector<Texts>{{}, {"t1", "h1", "m1"}}));
    fs::resize_file(cut, 0);
    EXPECT_EQ(TabTexts(*cutIndex, LogCategory::Firewall), (std::vector<Texts>{{}, {}}));
}

// A file changed behind the viewer: each way of changing it either keeps the rows as they were
// loaded or shows them empty, never another entry in a row's place, and the change is told.
// Only appending, as a recording does, is no change.
struct FileChange {
    const char* name;
    std::function<void(const fs::path& path)> change;
    bool changed;
    std::vector<Texts> rows;
    bool deletes = false;
};

TEST_F(ViewerFile, AChangedFileIsToldAndNeverShowsOtherEntries) {
    const std::string loaded = Line("134", "t1", "h1", "m1") + Line("134", "t2", "h2", "m2");
    // The same length and the same line starts, other entries.
    const std::string sameShape = Line("134", "t1", "h1", "x1") + Line("134", "t2", "h2", "x2");
    const std::vector<Texts> asLoaded = {{"t2", "h2", "m2"}, {"t1", "h1", "m1"}};
    const auto writeOver = [](const fs::path& path, const std::string& bytes) {
        std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
    };
    const std::vector<FileChange> changes = {
        {"appended",
         [](const fs::path& path) {
             std::ofstream(path, std::ios::binary | std::ios::app) << Line("134", "t3", "h", "m3");
         },
         false, asLoaded},
        {"saved over by a rename",
         [&](const fs::path& path) {
             const fs::path saved = path.string() + ".new";
             std::ofstream(saved, std::ios::binary) << sameShape;
             ReplaceByRename(saved, path);
         },
         true, asLoaded},
        {"deleted", [](const fs::path& path) { fs::remove(path); }, true, asLoaded, true},
        {"cut short",
         [&](const fs::path& path) { fs::resize_file(path, Line("134", "t1", "h1", "m1").size()); },
         true,
         {{}, {"t1", "h1", "m1"}}},
        {"rewritten in place",
         [&](const fs::path& path) { writeOver(path, sameShape); },
         true,
         {{}, {}}},
        {"cut short and written again",
         [&](const fs::path& path) {
             fs::resize_file(path, 0);
             writeOver(path, sameShape + Line("134", "t3", "h", "m3"));
         },
         true,
         {{}, {}}},
        {"rewritten in place and longer",
         [&](const fs::path& path) { writeOver(path, sameShape + Line("134", "t3", "h", "m3")); },
         true,
         {{}, {}}},
    };
    for (const FileChange& change : changes) {
        const fs::path path = Write("changing.log", loaded);
        const auto index = Load(path);
        EXPECT_FALSE(index->ChangedSinceLoaded()) << change.name;
        change.change(path);
        // Wine keeps a deleted file's name while it is open and does not say that it is
        // deleted; to its holder that file has not changed.
        const bool deletionHidden = change.deletes && fs::exists(path);
        if (!deletionHidden) {
            EXPECT_EQ(index->ChangedSinceLoaded(), change.changed) << change.name;
        }
        EXPECT_EQ(TabTexts(*index, LogCategory::Firewall), change.rows) << change.name;
    }
}

// A line of `length` bytes before its CR LF that would be an entry of the firewall tab.
std::string EntryOfLength(size_t length, const std::string& time) {
    const size_t framing = Line("134", time, "h", "").size() - 2;
    return Line("134", time, "h", std::string(length - framing, 'm'));
}

// A line longer than any the monitor writes is no entry, and reading it never holds more of it
// than the longest line: wherever the pieces end, around the limit and with a CR just before
// the line's CR LF, the rows are those of the rules.
TEST_F(ViewerFile, LinesLongerThanTheLimitAreNoEntries) {
    const std::string shortest = Line("134", "t", "h", "m");
    std::string bytes = shortest;
    for (const size_t length : {kLongestLogLine - 1, kLongestLogLine, kLongestLogLine + 1,
                                kLongestLogLine + 2, 3 * kLongestLogLine}) {
        bytes += EntryOfLength(length, "len" + std::to_string(length)) + shortest;
    }
    // Ending in a CR, whose CR LF follows: the CR is the line's last byte.
    bytes += std::string(kLongestLogLine, 'x') + "\r\r\n" + shortest;
    bytes += EntryOfLength(kLongestLogLine, "last");
    const RuleRows expected = ReadByTheRules(bytes);
    ASSERT_EQ(expected.texts[0].size(), 10u);
    EXPECT_EQ(expected.texts[0][6][0], "len" + std::to_string(kLongestLogLine));
    EXPECT_EQ(expected.texts[0][8][0], "len" + std::to_string(kLongestLogLine - 1));

    const fs::path path = Write("long.log", bytes);
    for (const size_t piece :
         {size_t{1000}, kLongestLogLine - 1, kLongestLogLine + 1, size_t{1} << 20}) {
        const auto index = Load(path, {1, 1, piece});
        EXPECT_EQ(TabTexts(*index, LogCategory::Firewall), expected.texts[0]) << piece;
        EXPECT_FALSE(index->ChangedSinceLoaded()) << piece;
    }
    for (size_t cut = kLongestLogLine - 3; cut < kLongestLogLine + 5; ++cut) {
        EXPECT_EQ(Scan(bytes, {cut, 2 * cut, 3 * cut + 1, 4 * cut + 2}), expected.starts)
            << "cut at " << cut;
    }
}

TEST_F(ViewerFile, ARowIsReadBackOnlyUpToTheLongestLine) {
    const std::string longest = EntryOfLength(kLongestLogLine, "t");
    const std::string longer = EntryOfLength(kLongestLogLine + 1, "t");
    const std::string shortest = Line("134", "t", "h", "m");
    auto opened = ViewerLogFile::Open(Write("rows.log", longest + longer + shortest));
    const ViewerLogFile& file = std::get<ViewerLogFile>(opened);
    EXPECT_EQ(file.ReadLine(0), longest.substr(0, longest.size() - 2));
    EXPECT_EQ(file.ReadLine(longest.size()), std::nullopt);
    EXPECT_EQ(file.ReadLine(longest.size() + longer.size()),
              shortest.substr(0, shortest.size() - 2));
}

// Writes `bytes` at `offset` of the file, leaving a hole (zeros that cost no disk) where
// nothing was written.
void WriteAt(const fs::path& path, uint64_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file << bytes;
}

// The firewall tab's messages of the file, loaded in a child; false when the load failed.
bool LoadsWithMessages(const fs::path& path, const Strings& messages) {
    const ViewerFileLoad load = ReadViewerFile(path);
    if (load.status != ViewerReadStatus::Loaded) {
        std::fprintf(stderr, "load status %d\n", static_cast<int>(load.status));
        return false;
    }
    return Messages(*load.index, LogCategory::Firewall) == messages;
}

// Whether the line at `offset` reads back as no row.
bool ReadsNoLineAt(const fs::path& path, uint64_t offset) {
    auto opened = ViewerLogFile::Open(path);
    const auto* file = std::get_if<ViewerLogFile>(&opened);
    return file != nullptr && file->ReadLine(offset) == std::nullopt;
}

// A huge line, of zeros alone or with stray line ends and separators in it, is passed over as
// it is read, and when a row would be read back from it: the entries around it show and memory
// holds pieces of it only.
TEST_F(ViewerFile, AHundredMegabyteLineIsPassedOverNotHeld) {
    const std::string before = Line("134", "t", "h", "before");
    const std::string after = Line("134", "t", "h", "after");
    constexpr uint64_t kLineBytes = 100'000'000;
    for (const bool strays : {false, true}) {
        const fs::path path = Write("huge-line.log", before);
        for (uint64_t at = before.size() + 1; strays && at < kLineBytes; at += 999'983)
            WriteAt(path, at, std::string("\x1e\r\x1f\n\n\r", 1 + at % 6));
        WriteAt(path, before.size() + kLineBytes, "\r\n" + after);
        EXPECT_TRUE(PassesInChild(kAnyAddressSpace, 32 << 20, [&] {
            return LoadsWithMessages(path, {"after", "before"}) &&
                   ReadsNoLineAt(path, before.size());
        })) << (strays ? "with strays" : "zeros only");
    }
}

// A sparse file of 3 GB opened with 1 GB of address space: its rows show, and neither memory
// nor address space grows with the file's length.
TEST_F(ViewerFile, AFileOfGigabytesLoadsInLittleMemory) {
    const std::string first = Line("134", "t", "h", "first");
    const std::string last = Line("134", "t", "h", "last");
    const fs::path path = Write("sparse.log", first);
    WriteAt(path, 3'000'000'000, "\r\n" + last);
    EXPECT_TRUE(PassesInChild(uint64_t{1} << 30, 64 << 20, [&] {
        return LoadsWithMessages(path, {"last", "first"});
    }));
}

// More rows than the memory left can hold: the load says so and the viewer goes on.
TEST_F(ViewerFile, RowsBeyondTheMemoryLeftSaySo) {
    if (const char* why = WhyNoAddressSpaceLimit()) GTEST_SKIP() << why;
    std::string bytes;
    const std::string entry = Line("134", "", "", "");
    while (bytes.size() < 150'000'000) bytes += entry;
    const fs::path path = Write("dense.log", bytes);
    bytes = {};
    // Room for a chunk of rows beside the reading, not for the 50 MB of rows of the file.
    EXPECT_TRUE(PassesInChild(MappedBytes() + (32 << 20), 64 << 20, [&] {
        return ReadViewerFile(path, {}, {1}).status == ViewerReadStatus::NotEnoughMemory;
    }));
}

// Random bytes, alone or between entries, give the rows of the rules and no others.
TEST_F(ViewerFile, RandomBytesGiveOnlyRowsOfTheRules) {
    std::mt19937 random(11);
    const std::string alphabet("\x1e\x1f\r\n134 x\0\xff", 11);
    std::string noise;
    for (int i = 0; i < 4'000'000; ++i) noise += static_cast<char>(random());
    std::string mixed;
    while (mixed.size() < 2'000'000) {
        for (size_t n = random() % 40; n > 0; --n) mixed += alphabet[random() % alphabet.size()];
        mixed += Line(std::to_string(128 + random() % 40), "t", "h", std::to_string(mixed.size()));
    }
    for (const std::string* bytes : {&noise, &mixed}) {
        const RuleRows expected = ReadByTheRules(*bytes);
        const fs::path path = Write("random.log", *bytes);
        for (const ViewerReadPlan& plan : {ViewerReadPlan{}, ViewerReadPlan{3, 1000, 777}}) {
            const auto index = Load(path, plan);
            for (int tab = 0; tab < kLogCategoryCount; ++tab) {
                EXPECT_EQ(TabTexts(*index, static_cast<LogCategory>(tab)), expected.texts[tab])
                    << tab;
            }
        }
    }
}

// A file that entries of `version` filled: each entry names itself in all three texts, so a
// row that shows parts of two entries, or an entry under another's tab, shows as such.
std::string SelfNamingEntries(int version, size_t bytes) {
    std::string file;
    for (int i = 0; file.size() < bytes; ++i) {
        const std::string name = std::to_string(version) + "-" + std::to_string(i);
        file += Line(i % 2 ? "134" : "166", "t" + name, "h" + name,
                     "m" + name + std::string(i % (50 + version * 7), '.'));
    }
    return file;
}

bool IsSelfNamingEntryOf(const Texts& texts, LogCategory tab) {
    const std::string name = texts[0].substr(1);
    const int i = std::stoi(name.substr(name.find('-') + 1));
    return texts[1] == "h" + name && texts[2].starts_with("m" + name) &&
           (tab == LogCategory::Firewall) == (i % 2 == 1);
}

// A file cut short while it loads, and in some rounds written again with other entries: the
// load fails, or its rows are entries of their tabs, each whole or empty, and a row shown
// empty comes with the file named as changed. The cut falls anywhere in the load.
TEST_F(ViewerFile, AFileCutShortWhileItLoadsNeverShowsOtherEntries) {
    const std::string original = SelfNamingEntries(0, 6'000'000);
    const std::string rewritten = SelfNamingEntries(1, 7'000'000);
    const ViewerReadPlan plan = {2, 1 << 20, 4096};
    const fs::path path = Write("cut.log", original);
    const auto started = std::chrono::steady_clock::now();
    Load(path, plan);
    const auto loadTime = std::chrono::steady_clock::now() - started;
    int failed = 0;
    for (int round = 0; round < 24; ++round) {
        Write("cut.log", original);
        std::jthread cutter([&] {
            std::this_thread::sleep_for(loadTime * (round / 2) / 10);
            fs::resize_file(path, original.size() / 3);
            if (round % 2) WriteAt(path, 0, rewritten);
        });
        const ViewerFileLoad load = ReadViewerFile(path, {}, plan);
        cutter.join();
        if (load.status != ViewerReadStatus::Loaded) {
            EXPECT_EQ(load.status, ViewerReadStatus::ReadFailed);
            ++failed;
            continue;
        }
        for (const LogCategory tab : {LogCategory::Firewall, LogCategory::Wan}) {
            for (const Texts& texts : TabTexts(*load.index, tab)) {
                if (texts == Texts{}) {
                    EXPECT_TRUE(load.index->ChangedSinceLoaded()) << "round " << round;
                } else {
                    EXPECT_TRUE(IsSelfNamingEntryOf(texts, tab))
                        << "round " << round << ": " << testing::PrintToString(texts);
                }
            }
        }
    }
    // Most cuts fall inside the load; a test that never saw one would prove nothing.
    EXPECT_GT(failed, 0);
}

}  // namespace

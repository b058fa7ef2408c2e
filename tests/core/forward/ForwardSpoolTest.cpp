/*
 * Checks a queue of messages kept on disk in segment files, from which a sender reads, commits
 * what was delivered and saves its position for the next start. The fixture gives each test its
 * own folder and opens spools with small segments, so a few dozen messages already cross file
 * boundaries. Many tests open the folder again, or damage its files first, and then compare the
 * waiting messages, their numbers and the loss counters. The expected figures rest on the record
 * layout: 12 bytes of header followed by the message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FilePermissions.h"
#include "FileSizeLimit.h"
#include "NotARegularFile.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "core/forward/ForwardSpool.h"

namespace fs = std::filesystem;

namespace {

// With its header a padded message takes 212 bytes, so 38 of them, 8056 bytes, fit in a segment. A
// segment file is named after its starting offset in 16 hexadecimal digits; 8056 is 1f78, hence
// the second file's name in several tests.
constexpr uint64_t kSegmentBytes = 8u << 10;
constexpr uint64_t kLimitBytes = 64u << 10;

// Messages "m<number>" padded to 200 bytes, so that 40 fill a segment of 8 KiB.
std::string Message(int number) {
    std::string message = "m" + std::to_string(number) + " ";
    message.resize(200, 'x');
    return message;
}

std::vector<std::string> Messages(int first, int count) {
    std::vector<std::string> messages;
    for (int i = first; i < first + count; ++i) messages.push_back(Message(i));
    return messages;
}

class Spool : public testing::Test {
  protected:
    // Two levels that do not exist yet, so Open has to make both; a test that puts files there
    // before the first Open creates the folders itself.
    Spool() : folder(temp.Utf8("state/forward")) {}

    bool Open(ForwardSpool& spool, uint64_t limit = ForwardSpool::kDefaultLimitBytes) {
        return spool.Open(folder, limit, kSegmentBytes);
    }

    // Every waiting message, read in pieces of `maxBytes` from Begin, as a sender would.
    static std::vector<std::string> ReadAll(ForwardSpool& spool, size_t maxBytes = 4096) {
        std::vector<std::string> all;
        SpoolPosition at = spool.Begin();
        for (;;) {
            const std::vector<SpooledMessage> piece = spool.Read(at, maxBytes);
            if (piece.empty()) break;
            for (const SpooledMessage& message : piece) all.push_back(message.bytes);
            at = piece.back().next;
        }
        return all;
    }

    // Descriptors this process holds on files in the folder, removed ones included: a
    // removed segment still open would keep its disk space. Unknown without /proc.
    std::optional<size_t> OpenFilesInFolder() const {
        if (!fs::exists("/proc/self/fd")) return std::nullopt;
        size_t open = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            // For a removed file Linux appends " (deleted)" to the link's target, so the
            // comparison by prefix still finds it. A descriptor that closes during the walk gives
            // an error and is passed over.
            const std::string target = fs::read_symlink(entry.path(), error).string();
            if (!error && target.starts_with(folder + "/")) ++open;
        }
        return open;
    }

    std::vector<fs::path> SegmentFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".spool") files.push_back(entry.path());
        // Names of fixed width sort like the offsets they hold, so front() is the oldest segment
        // and back() the one appended to.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Must stay declared before `folder`, whose value is computed from it; members are initialised
    // in the order of declaration.
    TempFolder temp{"quolmar-spool"};
    std::string folder;
};

TEST_F(Spool, MakesItsFolderForTheOwnerOnlyAndRefusesAFile) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    // The parent was missing too and must get the same permissions as the spool's own folder.
    for (const fs::path& made : {temp.Path("state/forward"), temp.Path("state")}) {
        ASSERT_TRUE(fs::is_directory(made)) << made;
        if (kHasPermissionBits) {
            EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
        }
    }

    const std::string file = temp.Utf8("plain");
    std::ofstream(file) << "x";
    ForwardSpool onAFile;
    EXPECT_FALSE(onAFile.Open(file));
    EXPECT_EQ(onAFile.LastError(), ENOTDIR);
}

TEST_F(Spool, FilesThatAreNoSegmentsOfItsOwnAreLeftAlone) {
    // Each name misses the pattern in one way: capital hexadecimal digits, 17 digits, no number, a
    // further suffix, or a name that merely begins like the position file.
    const std::vector<std::string> strays = {"00000000FFFFFFFF.spool", "00000000000000001.spool",
                                             "notes.spool", "0000000000000000.spool.bak",
                                             "position.Ab12Cd"};
    fs::create_directories(folder);
    for (const std::string& name : strays) std::ofstream(folder + "/" + name) << "not a record";
    // This name does fit the pattern, but belongs to a folder and not to a regular file.
    fs::create_directory(folder + "/00000000fffffffe.spool");
    // The second round opens a folder that holds the spool's own segment beside the strays.
    // Nothing was committed, so it reads both rounds' messages.
    for (int round = 0; round < 2; ++round) {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool)) << round;
        ASSERT_TRUE(spool.Append(Messages(round, 1)));
        EXPECT_EQ(ReadAll(spool), Messages(0, round + 1));
    }
    for (const std::string& name : strays)
        EXPECT_EQ(ReadWholeFile(folder + "/" + name), "not a record") << name;
    EXPECT_TRUE(fs::is_directory(folder + "/00000000fffffffe.spool"));
}

TEST_F(Spool, ReadsEveryMessageOnceInOrderAcrossSegmentsWhateverThePieceSize) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    // Appends of different sizes, one longer than a segment: records straddle every boundary.
    ASSERT_TRUE(spool.Append(Messages(0, 7)));
    ASSERT_TRUE(spool.Append(Messages(7, 100)));
    // These get the numbers 107 to 109: one larger than a whole segment, one with no bytes at all,
    // and an ordinary one to show that reading goes on after them.
    ASSERT_TRUE(spool.Append({std::string(kSegmentBytes + 100, 'L'), "", Message(109)}));
    ASSERT_TRUE(spool.Append(Messages(110, 33)));
    std::vector<std::string> expected = Messages(0, 107);
    for (const std::string& m :
         {std::string(kSegmentBytes + 100, 'L'), std::string(), Message(109)})
        expected.push_back(m);
    for (const std::string& m : Messages(110, 33)) expected.push_back(m);

    EXPECT_GT(SegmentFiles().size(), 3u);
    EXPECT_EQ(spool.WaitingMessages(), expected.size());
    // A size of 1 is smaller than any record, yet Read must still return one message, or ReadAll
    // would stop at once. 212 holds exactly one padded record, 1000 holds four, and the last size
    // holds them all.
    for (const size_t maxBytes : {size_t{1}, size_t{212}, size_t{1000}, size_t{1} << 20})
        EXPECT_EQ(ReadAll(spool, maxBytes), expected) << "pieces of " << maxBytes;
}

TEST_F(Spool, PositionsCountMessagesAndAPieceKeepsToItsSize) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    ASSERT_TRUE(spool.Append(Messages(0, 50)));
    EXPECT_EQ(spool.Begin(), (SpoolPosition{0, 0}));
    EXPECT_EQ(spool.End().sequence, 50u);

    // Headers count towards the size: 636 bytes are three records of 212, and the position after
    // them is offset 636, number 3.
    const std::vector<SpooledMessage> piece = spool.Read(spool.Begin(), 3 * 212);
    ASSERT_EQ(piece.size(), 3u);
    EXPECT_EQ(piece[2].next, (SpoolPosition{3 * 212, 3}));
    spool.Commit(piece[2].next);
    EXPECT_EQ(spool.WaitingMessages(), 47u);
    spool.Commit(piece[0].next);  // an older position changes nothing
    EXPECT_EQ(spool.Begin(), piece[2].next);
    // Reading from a place before Begin starts at Begin, so the request for message 1 returns
    // message 3.
    EXPECT_EQ(spool.Read(piece[0].next, 212).front().bytes, Message(3));
}

TEST_F(Spool, AReopenedSpoolGoesOnWhereTheSavedPositionStood) {
    {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        ASSERT_TRUE(spool.Append(Messages(0, 100)));
    }
    {
        ForwardSpool spool;  // never saved: everything still waits
        ASSERT_TRUE(Open(spool));
        EXPECT_EQ(spool.WaitingMessages(), 100u);
        EXPECT_EQ(ReadAll(spool), Messages(0, 100));
        // Sixty records reach past the first segment's 38, so the saved position lies inside the
        // second file.
        std::vector<SpooledMessage> delivered = spool.Read(spool.Begin(), 60 * 212);
        ASSERT_EQ(delivered.size(), 60u);
        spool.Commit(delivered.back().next);
        ASSERT_TRUE(spool.SavePosition());
    }
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    EXPECT_EQ(spool.WaitingMessages(), 40u);
    ASSERT_TRUE(spool.Append(Messages(100, 5)));
    EXPECT_EQ(spool.End().sequence, 105u);  // numbers go on from the last record
    // Messages 60 to 99 were left over and 100 to 104 are new, 45 in all.
    std::vector<std::string> expected = Messages(60, 45);
    EXPECT_EQ(ReadAll(spool), expected);
}

TEST_F(Spool, DeliveredSegmentsGoExceptTheOneAppendedTo) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    ASSERT_TRUE(spool.Append(Messages(0, 100)));  // three segments: 38, 38, 24 records
    ASSERT_EQ(SegmentFiles().size(), 3u);
    const std::vector<SpooledMessage> all = spool.Read(spool.Begin(), 1 << 20);
    ASSERT_EQ(all.size(), 100u);

    // Index 37 is the 38th record, whose `next` is offset 8056. No record of the first segment is
    // left to deliver, so its file may go.
    spool.Commit(all[37].next);  // exactly the first segment's end
    EXPECT_EQ(SegmentFiles().size(), 2u);
    // Everything is delivered now, but the last file stays because appends continue in it.
    spool.Commit(all.back().next);
    EXPECT_EQ(SegmentFiles().size(), 1u);
    // The last segment's appending and reading.
    if (const auto open = OpenFilesInFolder()) {
        EXPECT_LE(*open, 2u);
    }
    EXPECT_EQ(spool.WaitingMessages(), 0u);
    EXPECT_TRUE(spool.Read(spool.Begin(), 1 << 20).empty());
    // Its records stay on disk until the segment goes.
    EXPECT_EQ(spool.WaitingBytes(), 24u * 212);

    // The reopened spool learns from the saved position that the 24 records still on disk were
    // delivered; without it they would wait again.
    ASSERT_TRUE(spool.SavePosition());
    ForwardSpool reopened;
    ASSERT_TRUE(Open(reopened));
    EXPECT_EQ(reopened.WaitingMessages(), 0u);
    ASSERT_TRUE(reopened.Append(Messages(100, 1)));
    EXPECT_EQ(ReadAll(reopened), Messages(100, 1));
}

TEST_F(Spool, ATornTailIsCutOffAndAppendsGoOnAfterTheWholeRecords) {
    {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        ASSERT_TRUE(spool.Append(Messages(0, 45)));  // two segments
    }
    struct Tail {
        const char* what;
        std::string bytes;
    };
    // The header is a four-byte length and an eight-byte number, both with the lowest byte first:
    // c8 is 200 and 2d is 45. The tails hold 3 bytes of a header, a whole header with 4 of its 200
    // message bytes, and a header with a length of 2^31 - 1. The explicit sizes keep the zero
    // bytes, at which a plain literal would end.
    const std::vector<Tail> tails = {
        {"a header cut short", std::string("\x10\x00\x00", 3)},
        {"a message cut short", std::string("\xc8\x00\x00\x00"
                                            "\x2d\0\0\0\0\0\0\0"
                                            "half",
                                            16)},
        {"a length no record has", std::string("\xff\xff\xff\x7f"
                                               "\x2d\0\0\0\0\0\0\0",
                                               12)},
    };
    // Both the number of the next message and the count of whole ones so far, as nothing is
    // committed here.
    int next = 45;
    for (const Tail& tail : tails) {
        const fs::path last = SegmentFiles().back();
        // Measured before the damage, since Open must shorten the file to exactly this size.
        const uintmax_t wholeSize = fs::file_size(last);
        std::ofstream(last, std::ios::app | std::ios::binary) << tail.bytes;

        ForwardSpool spool;
        ASSERT_TRUE(Open(spool)) << tail.what;
        EXPECT_EQ(fs::file_size(last), wholeSize) << tail.what;
        EXPECT_EQ(spool.WaitingMessages(), static_cast<uint64_t>(next)) << tail.what;
        // Shows that the cut left a usable end: the new record must be readable directly after the
        // old ones, and the next round damages the file behind it.
        ASSERT_TRUE(spool.Append(Messages(next, 1)));
        ++next;
        EXPECT_EQ(ReadAll(spool), Messages(0, next)) << tail.what;
    }
}

TEST_F(Spool, ASegmentWhoseOnlyRecordWasTornLeavesTheNumbersGoingOn) {
    {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        ASSERT_TRUE(spool.Append(Messages(0, 38)));  // one full segment
    }
    // The crash came while the next segment's first record was written.
    const std::string torn(
        "\xc8\0\0\0"
        "\x26",
        5);
    // Five of the header's twelve bytes, in the file that starts at offset 8056. The 26 is the low
    // byte of number 38.
    std::ofstream(folder + "/0000000000001f78.spool", std::ios::binary).write(torn.data(), 5);
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    // The file name gives only the offset. Once the torn record is cut off, the number 38 has to
    // come from the segment before.
    EXPECT_EQ(spool.End(), (SpoolPosition{38 * 212, 38}));
    ASSERT_TRUE(spool.Append(Messages(38, 2)));
    EXPECT_EQ(ReadAll(spool), Messages(0, 40));
}

TEST_F(Spool, PastItsLimitTheOldestSegmentGoesAndItsUndeliveredMessagesAreCounted) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool, kLimitBytes));
    ASSERT_TRUE(spool.Append(Messages(0, 10)));
    spool.Commit(spool.Read(spool.Begin(), 10 * 212).back().next);  // 10 delivered
    ASSERT_TRUE(spool.SavePosition());
    const SpoolPosition before = spool.Begin();

    // Brings the total to 400 records, 84800 bytes, well past the limit of 65536, so old segments
    // have to go while appends continue.
    for (int i = 10; i < 400; i += 10) ASSERT_TRUE(spool.Append(Messages(i, 10)));
    EXPECT_LE(spool.WaitingBytes(), kLimitBytes);
    const uint64_t first = spool.Begin().sequence;
    EXPECT_GT(first, 10u);
    // Space is freed by whole segments. If only the first one went, with records 0 to 37, the
    // count would be 28, because 10 of them had been delivered.
    EXPECT_EQ(spool.DroppedMessages(), first - 10);  // the delivered ones are not counted
    EXPECT_EQ(spool.WaitingMessages(), 400 - first);

    // A sender still at the old place goes on at the first message kept, the rest in order.
    const std::vector<SpooledMessage> piece = spool.Read(before, 212);
    ASSERT_EQ(piece.size(), 1u);
    EXPECT_EQ(piece[0].bytes, Message(static_cast<int>(first)));
    EXPECT_EQ(ReadAll(spool), Messages(static_cast<int>(first), 400 - static_cast<int>(first)));

    // The saved place was in a segment that is gone: a reopen starts at the first one kept.
    ForwardSpool reopened;
    // A saved position older than the first kept record is an ordinary result of the limit: the
    // spool moves forward to what is left.
    ASSERT_TRUE(Open(reopened, kLimitBytes));
    EXPECT_EQ(reopened.Begin().sequence, first);
}

TEST_F(Spool, AWriteTheDiskRefusesIsTakenBackWhole) {
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    ASSERT_TRUE(spool.Append(Messages(0, 30)));
    const SpoolPosition end = spool.End();
    const std::string secondSegment = folder + "/0000000000001f78.spool";
    {
        // The file may not grow past part of the next record.
        FileSizeLimit limit(30 * 212 + 100);
        if (const char* why = limit.WhyNotLowered()) GTEST_SKIP() << why;
        EXPECT_FALSE(spool.Append(Messages(30, 20)));
        EXPECT_EQ(spool.LastError(), EFBIG);
    }
    // The first segment takes its part, then the second cannot be made.
    fs::create_directory(secondSegment);
    EXPECT_FALSE(spool.Append(Messages(50, 20)));
    fs::remove(secondSegment);

    // Not lost to the limit: the listening line tells the two apart.
    EXPECT_EQ(spool.UnwrittenMessages(), 40u);
    EXPECT_EQ(spool.DroppedMessages(), 0u);
    EXPECT_EQ(spool.End(), end);
    EXPECT_EQ(SegmentFiles().size(), 1u);
    // The file is back at its old length, which is what lets the next append continue without a
    // gap or half a record.
    EXPECT_EQ(fs::file_size(SegmentFiles().front()), 30u * 212);

    // Eight of these fill the first segment and twelve go to the second, whose name is free again.
    ASSERT_TRUE(spool.Append(Messages(70, 20)));  // with room again, nothing torn in between
    std::vector<std::string> expected = Messages(0, 30);
    for (const std::string& m : Messages(70, 20)) expected.push_back(m);
    EXPECT_EQ(ReadAll(spool), expected);
    ForwardSpool reopened;
    ASSERT_TRUE(Open(reopened));
    EXPECT_EQ(ReadAll(reopened), expected);
}

TEST_F(Spool, AnUnreadablePositionMeansEverythingOnDiskWaits) {
    {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        ASSERT_TRUE(spool.Append(Messages(0, 50)));
    }
    struct Case {
        std::string text;
        uint64_t waiting;
    };
    // The file holds offset and number, ended by a line break. Without the break the text may have
    // been cut short, as "212 1" could be the start of "212 12", so it is not believed. Only the
    // last case counts one message as delivered.
    const std::vector<Case> cases = {
        {"garbage\n", 50}, {"212\n", 50}, {"", 50}, {"212 1", 50}, {"212 1\n", 49},
    };
    for (const Case& c : cases) {
        std::ofstream(folder + "/position", std::ios::binary | std::ios::trunc) << c.text;
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        EXPECT_EQ(spool.WaitingMessages(), c.waiting) << c.text;
        EXPECT_EQ(spool.End().sequence, 50u) << c.text;  // numbers never go back
        // A position that cannot be read is no damage to the records, so the spool stays where it
        // is.
        EXPECT_TRUE(spool.SetAsideAs().empty()) << c.text;
    }
}

// A FIFO in the segments' place would block the reader, a folder or device take no appends:
// each was left where it stands, and the segment whose name it holds starts a place later.
TEST_F(Spool, WhatIsNoRegularFileIsLeftAloneNamedAndPassedBy) {
    fs::create_directories(folder);
    const fs::path fifo = fs::path(folder) / "0000000000000000.spool";
    if (!PlantNotARegularFile(fifo)) GTEST_SKIP() << "no FIFO here";
    fs::create_directory(fs::path(folder) / "0000000000000001.spool");
    fs::create_directory(fs::path(folder) / "notes");
    // With offsets 0 and 1 taken, the first segment starts at 2. After 38 records the next would
    // start at 8058, which is 1f7a, so this link stands exactly in its way.
    const bool linked =
        MadeLink(temp.Path("elsewhere"), fs::path(folder) / "0000000000001f7a.spool");
    std::vector<std::string> expectedNames = {"0000000000000000.spool", "0000000000000001.spool",
                                              "notes"};
    // Inserted third because the names are expected in sorted order.
    if (linked) expectedNames.insert(expectedNames.begin() + 2, "0000000000001f7a.spool");

    for (int round = 0; round < 2; ++round) {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool)) << round;
        EXPECT_EQ(spool.NotRegularFiles(), expectedNames) << round;
        // Past a full segment, so that the next segment's name is taken too.
        EXPECT_TRUE(spool.Append(Messages(60 * round, 60))) << round;
        EXPECT_EQ(spool.UnwrittenMessages() + spool.DroppedMessages(), 0u) << round;
        EXPECT_EQ(ReadAll(spool), Messages(0, 60 * (round + 1))) << round;
    }
    EXPECT_EQ(fs::symlink_status(fifo).type(), kPlantedType);
    EXPECT_TRUE(fs::is_directory(fs::path(folder) / "notes"));
    if (linked) {
        // The link points to a file that does not exist. Had the spool written through it, that
        // file would be here now.
        EXPECT_FALSE(fs::exists(temp.Path("elsewhere")));
    }
}

// A spool whose numbers cannot be its own would leave lines waiting for ever: it is set
// aside whole and a fresh one takes its place.
TEST_F(Spool, NumbersOutOfRangeSetTheSpoolAsideAndCountWhatWaitedInIt) {
    // Twenty messages in one segment, the first five delivered.
    const auto writeSpool = [&] {
        fs::remove_all(folder);
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        ASSERT_TRUE(spool.Append(Messages(0, 20)));
        spool.Commit(spool.Read(spool.Begin(), 5 * 212).back().next);
        ASSERT_TRUE(spool.SavePosition());
    };
    const std::string first = folder + "/0000000000000000.spool";
    // Copies the first three records, 636 bytes, into a file whose name claims another offset.
    // They keep their numbers 0 to 2.
    const auto threeRecordsAs = [&](const std::string& name) {
        std::ofstream(folder + "/" + name, std::ios::binary) << ReadWholeFile(first).substr(0, 636);
    };
    const auto position = [&](const std::string& text) {
        std::ofstream(folder + "/position", std::ios::binary | std::ios::trunc) << text;
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        uint64_t lost;
    };
    // Fifteen messages wait before the damage, and three readable copies make 18. Offset 0x100
    // lies inside the first segment, so those copies add nothing; 0x1094 is 4244, just past its
    // end at 4240, but the numbers there begin again at 0. A believable saved offset still decides
    // what had been delivered: 1060 leaves 15, 1000 lies inside the fifth record and also leaves
    // 15, and 99999999 leaves none. An offset near 2^64 is not used, so all 20 count.
    const std::vector<Case> cases = {
        {"a segment above 2^62", [&] { threeRecordsAs("4000000000000001.spool"); }, 18},
        {"a segment near 2^64", [&] { threeRecordsAs("ffffffffffffff00.spool"); }, 18},
        {"segments that overlap", [&] { threeRecordsAs("0000000000000100.spool"); }, 15},
        {"numbers that go back", [&] { threeRecordsAs("0000000000001094.spool"); }, 18},
        {"a saved offset near 2^64", [&] { position("18446744073709551000 5\n"); }, 20},
        {"a saved number near 2^64", [&] { position("1060 18446744073709551615\n"); }, 15},
        {"a saved position past the records", [&] { position("99999999 5\n"); }, 0},
        {"a saved position inside a record", [&] { position("1000 4\n"); }, 15},
        {"a record numbered near 2^64",
         [&] {
             std::ofstream(first, std::ios::app | std::ios::binary)
                 << std::string("\x01\0\0\0\xfe\xff\xff\xff\xff\xff\xff\xffz", 13);
         },
         16},
        {"no records, a saved number near 2^64",
         [&] {
             fs::remove(first);
             position("4240 18446744073709551614\n");
         },
         0},
    };
    for (const Case& c : cases) {
        writeSpool();
        c.damage();
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool)) << c.what;
        EXPECT_EQ(spool.LostToDamage(), c.lost) << c.what;
        const std::string aside = spool.SetAsideAs();
        // The old folder is renamed beside its former place, with its position file, so its
        // contents remain available.
        EXPECT_TRUE(aside.starts_with(folder + ".damaged-")) << c.what << ": " << aside;
        EXPECT_TRUE(fs::exists(fs::u8path(aside) / "position")) << c.what;
        EXPECT_EQ(spool.WaitingMessages(), 0u) << c.what;
        EXPECT_EQ(spool.Begin(), SpoolPosition{}) << c.what;
        ASSERT_TRUE(spool.Append(Messages(100, 2))) << c.what;
        EXPECT_EQ(ReadAll(spool), Messages(100, 2)) << c.what;

        // The fresh spool has to pass its own checks, or every start would set another one aside.
        ForwardSpool reopened;
        ASSERT_TRUE(Open(reopened)) << c.what;
        EXPECT_TRUE(reopened.SetAsideAs().empty()) << c.what;
        EXPECT_EQ(reopened.WaitingMessages(), 2u) << c.what;
        fs::remove_all(fs::u8path(aside));
    }
}

// Numbers below the bound are a spool's own, however large.
TEST_F(Spool, NumbersBelowTheBoundAreKept) {
    // The distance of 2^20 to the bound leaves room for the 50 records, which advance the offset
    // by 10600 and the number by 50.
    constexpr uint64_t kLarge = ForwardSpool::kLargestNumber - (1u << 20);
    fs::create_directories(folder);
    // There is no segment yet, so the first Open has only this file to take its offset and number
    // from.
    std::ofstream(folder + "/position", std::ios::binary) << kLarge << " " << kLarge << "\n";
    {
        ForwardSpool spool;
        ASSERT_TRUE(Open(spool));
        EXPECT_TRUE(spool.SetAsideAs().empty());
        ASSERT_TRUE(spool.Append(Messages(0, 50)));
    }
    ForwardSpool spool;
    ASSERT_TRUE(Open(spool));
    EXPECT_TRUE(spool.SetAsideAs().empty());
    EXPECT_EQ(spool.WaitingMessages(), 50u);
    // Offset and number both continue from the saved values and do not start again at zero.
    EXPECT_EQ(spool.Begin(), (SpoolPosition{kLarge, kLarge}));
    EXPECT_EQ(ReadAll(spool), Messages(0, 50));
}

}  // namespace

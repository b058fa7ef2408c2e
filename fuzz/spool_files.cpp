// The forwarding spool opened over any files in its folder: segment files of any bytes under
// any segment name, a FIFO or folder where a segment could be, any position file. Open always
// gives a spool, set aside and fresh when its numbers cannot be its own; what it reads from
// there are whole messages, at places that only grow and stay within its records, and no more
// of them than the files could hold; once all of it is delivered, a new message goes in,
// comes out alone and leaves nothing waiting, also after a reopen from the saved position
// (unless the numbers grew past the bound of those a spool may have).
//
// Input: a byte for how many entries (0-4), then for each a byte for its kind (bit 0: a FIFO,
// bit 1: a folder, else a segment file; bit 2: the start as 8 bytes rather than 2; bit 3:
// records made from the input rather than its bytes), its start, and its content: two
// length bytes and the bytes, or a count byte, an 8-byte first sequence number and for each
// record a length byte and a fill byte. Then a byte for the position file (0: none, 1: any
// text, 2: two 8-byte numbers written as the spool writes them) and a byte for the read size.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "FuzzRequire.h"
#include "core/forward/ForwardSpool.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostEntries = 4;
constexpr uint64_t kSegmentBytes = 4096;
constexpr size_t kHeaderBytes = 12;

const fs::path& Base() {
    static const fs::path base =
        fs::temp_directory_path() / ("quolmar-fuzz-spool-" + std::to_string(getpid()));
    return base;
}

uint64_t Number(FuzzInput& input, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | input.Byte();
    return value;
}

void AppendLittleEndian(std::string& out, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string SegmentName(uint64_t start) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(16, '0');
    for (size_t i = 16; i-- > 0; start >>= 4) name[i] = kHex[start & 15];
    return name + ".spool";
}

std::string MadeRecords(FuzzInput& input) {
    std::string records;
    const uint8_t count = input.Byte();
    uint64_t sequence = Number(input, 8);
    for (uint8_t i = 0; i < count && !input.Done(); ++i) {
        const uint8_t length = input.Byte();
        AppendLittleEndian(records, length, 4);
        AppendLittleEndian(records, sequence++, 8);
        records.append(length, static_cast<char>(input.Byte()));
    }
    return records;
}

struct Folder {
    std::string path;
    std::vector<std::string> planted;  // what is no regular file, by name
    uint64_t fileBytes = 0;
};

Folder MakeFolder(FuzzInput& input) {
    Folder folder{(Base() / "spool").string(), {}, 0};
    fs::remove_all(Base());
    fs::create_directories(folder.path);
    const size_t entries = input.Byte() % (kMostEntries + 1);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t kind = input.Byte();
        const std::string name = SegmentName(Number(input, kind & 4 ? 8 : 2));
        const std::string path = folder.path + "/" + name;
        if (kind & 3) {
            if (fs::exists(fs::symlink_status(path))) continue;
            if (kind & 1 ? mkfifo(path.c_str(), 0600) == 0 : fs::create_directory(path))
                folder.planted.push_back(name);
            continue;
        }
        const std::string bytes =
            kind & 8 ? MadeRecords(input) : std::string(input.Bytes(Number(input, 2)));
        if (fs::exists(fs::symlink_status(path))) continue;
        std::ofstream(path, std::ios::binary) << bytes;
        folder.fileBytes += bytes.size();
    }
    std::sort(folder.planted.begin(), folder.planted.end());
    switch (input.Byte() % 3) {
        case 1:
            std::ofstream(folder.path + "/position", std::ios::binary) << input.Bytes(input.Byte());
            break;
        case 2: {
            const uint64_t offset = Number(input, 8);
            const uint64_t sequence = Number(input, 8);
            std::ofstream(folder.path + "/position", std::ios::binary)
                << offset << " " << sequence << "\n";
            break;
        }
        default:
            break;
    }
    return folder;
}

bool NotAfter(SpoolPosition a, SpoolPosition b) {
    return a.offset <= b.offset && a.sequence <= b.sequence;
}

// Reads and delivers all that waits, in pieces of `maxBytes`.
void DeliverAll(ForwardSpool& spool, const Folder& folder, size_t maxBytes) {
    const uint64_t mostRecords = folder.fileBytes / kHeaderBytes;
    uint64_t read = 0;
    SpoolPosition at = spool.Begin();
    for (;;) {
        const std::vector<SpooledMessage> piece = spool.Read(at, maxBytes);
        if (piece.empty()) break;
        for (const SpooledMessage& message : piece) {
            FUZZ_REQUIRE(message.bytes.size() <= ForwardSpool::kLongestMessage);
            FUZZ_REQUIRE(message.next.offset > at.offset);
            FUZZ_REQUIRE(message.next.offset <= spool.End().offset);
            at = message.next;
        }
        read += piece.size();
        FUZZ_REQUIRE(read <= mostRecords);
        spool.Commit(at);
        FUZZ_REQUIRE(NotAfter(spool.Begin(), spool.End()));
    }
    FUZZ_REQUIRE(spool.Read(spool.Begin(), maxBytes).empty());
}

// One new message goes in and out alone, and nothing waits after it.
void SendOneMore(ForwardSpool& spool) {
    FUZZ_REQUIRE(spool.Append({"probe"}));
    const std::vector<SpooledMessage> piece = spool.Read(spool.Begin(), 1 << 20);
    FUZZ_REQUIRE(piece.size() == 1 && piece[0].bytes == "probe");
    FUZZ_REQUIRE(piece[0].next == spool.End());
    spool.Commit(piece[0].next);
    FUZZ_REQUIRE(spool.WaitingMessages() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const Folder folder = MakeFolder(input);
    const size_t maxBytes = 1 + input.Byte() * 64;

    ForwardSpool spool;
    FUZZ_REQUIRE(spool.Open(folder.path, ForwardSpool::kDefaultLimitBytes, kSegmentBytes));
    FUZZ_REQUIRE(NotAfter(spool.Begin(), spool.End()));
    if (spool.SetAsideAs().empty()) {
        FUZZ_REQUIRE(spool.NotRegularFiles() == folder.planted);
        FUZZ_REQUIRE(spool.LostToDamage() == 0);
    } else {
        FUZZ_REQUIRE(fs::is_directory(spool.SetAsideAs()));
        FUZZ_REQUIRE(spool.LostToDamage() <= folder.fileBytes / kHeaderBytes);
        FUZZ_REQUIRE(spool.Begin() == SpoolPosition{} && spool.End() == SpoolPosition{});
        FUZZ_REQUIRE(spool.NotRegularFiles().empty());
    }
    DeliverAll(spool, folder, maxBytes);
    SendOneMore(spool);
    FUZZ_REQUIRE(spool.UnwrittenMessages() == 0 && spool.DroppedMessages() == 0);

    FUZZ_REQUIRE(spool.SavePosition());
    const SpoolPosition end = spool.End();
    const std::vector<std::string> named = spool.NotRegularFiles();
    ForwardSpool reopened;
    FUZZ_REQUIRE(reopened.Open(folder.path, ForwardSpool::kDefaultLimitBytes, kSegmentBytes));
    // Numbers that grew past the bound are taken as damage too: no spool gets there from 0.
    if (end.offset > ForwardSpool::kLargestNumber || end.sequence > ForwardSpool::kLargestNumber)
        return 0;
    FUZZ_REQUIRE(reopened.SetAsideAs().empty());
    FUZZ_REQUIRE(reopened.Begin() == end && reopened.End() == end);
    FUZZ_REQUIRE(reopened.NotRegularFiles() == named);
    SendOneMore(reopened);
    return 0;
}

#include "viewer/ViewerFileReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "viewer/ViewerLogParser.h"

namespace {

constexpr size_t kPieceSize = size_t{1} << 20;
constexpr uint64_t kLengthLimit = uint64_t{1} << 32;

ViewerReadStatus ReadPieces(std::ifstream& file, uint64_t length, std::stop_token stop,
                            ViewerLogParser& parser) {
    parser.ExpectLength(length);
    std::vector<char> buffer(kPieceSize);
    size_t rest = 0;
    for (uint64_t left = length; left > 0;) {
        if (stop.stop_requested()) return ViewerReadStatus::Stopped;
        // A rest longer than a piece is one long line; the buffer grows to hold it.
        if (buffer.size() < rest + kPieceSize) buffer.resize(rest + kPieceSize);
        const size_t want = left < kPieceSize ? static_cast<size_t>(left) : kPieceSize;
        const auto got =
            file.rdbuf()->sgetn(buffer.data() + rest, static_cast<std::streamsize>(want));
        if (got <= 0) return ViewerReadStatus::ReadFailed;
        left -= static_cast<uint64_t>(got);
        const size_t filled = rest + static_cast<size_t>(got);
        const size_t used = parser.ParseLines({buffer.data(), filled});
        rest = filled - used;
        std::memmove(buffer.data(), buffer.data() + used, rest);
    }
    return ViewerReadStatus::Loaded;
}

ViewerReadStatus ReadInto(const std::filesystem::path& path, std::stop_token stop,
                          ViewerLogParser& parser) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return ViewerReadStatus::CannotOpen;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return ViewerReadStatus::CannotOpen;
    const auto end = file.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
    if (end < 0 || static_cast<uint64_t>(end) >= kLengthLimit) return ViewerReadStatus::ReadFailed;
    file.rdbuf()->pubseekpos(0, std::ios::in);
    return ReadPieces(file, static_cast<uint64_t>(end), stop, parser);
}

}  // namespace

ViewerFileLoad ReadViewerFile(const std::filesystem::path& path, std::stop_token stop) {
    ViewerLogParser parser;
    ViewerFileLoad load;
    try {
        load.status = ReadInto(path, stop, parser);
        if (load.status == ViewerReadStatus::Loaded) load.tabs = parser.TakeTabs();
    } catch (const std::bad_alloc&) {
        // The rows of a huge file may not fit; the viewer reports it instead of ending.
        load.status = ViewerReadStatus::NotEnoughMemory;
    }
    return load;
}

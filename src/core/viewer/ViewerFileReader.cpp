#include "viewer/ViewerFileReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "viewer/LogLineCutting.h"
#include "viewer/ViewerLineScanner.h"

namespace {

constexpr unsigned kMostParts = 4;
// How far past the middle of a part to look for a sure line start; a file without one this
// near is read in fewer parts.
constexpr size_t kPartStartSearchBytes = size_t{64} << 10;

struct Part {
    uint64_t start;
    uint64_t end;
};

// Where some line surely starts after `from`; none when no such place is near.
std::optional<uint64_t> SureLineStartAfter(const ViewerLogFile& file, uint64_t from) {
    // The two bytes before `from` tell whether a CR LF at `from` follows another.
    std::string window(kPartStartSearchBytes, '\0');
    window.resize(file.ReadAt(from - 2, window.data(), window.size()));
    const size_t start = FindSureLineStart(window, 2);
    if (start == std::string::npos) return std::nullopt;
    return from - 2 + start;
}

std::vector<Part> CutIntoParts(const ViewerLogFile& file, const ViewerReadPlan& plan) {
    const uint64_t length = file.Length();
    // Parts of at least 3 bytes keep every cut at least 2 bytes into the file.
    const uint64_t parts = std::clamp<uint64_t>(length / std::max<uint64_t>(plan.minPartBytes, 3),
                                                1, std::max(plan.parts, 1u));
    std::vector<Part> cut = {{0, length}};
    for (uint64_t k = 1; k < parts; ++k) {
        const auto start = SureLineStartAfter(file, length * k / parts);
        // A part without a sure line start near its beginning joins the one before.
        if (!start || *start <= cut.back().start) continue;
        cut.back().end = *start;
        cut.push_back({*start, length});
    }
    return cut;
}

ViewerReadStatus ScanPart(const ViewerLogFile& file, Part part, size_t pieceBytes,
                          std::stop_token stop, ViewerLineScanner& scanner) {
    std::vector<char> buffer(pieceBytes);
    size_t rest = 0;
    for (uint64_t at = part.start; at < part.end;) {
        if (stop.stop_requested()) return ViewerReadStatus::Stopped;
        // A rest longer than a piece is one long line; the buffer grows to hold it.
        if (buffer.size() < rest + pieceBytes) buffer.resize(rest + pieceBytes);
        const size_t want = static_cast<size_t>(std::min<uint64_t>(pieceBytes, part.end - at));
        const size_t got = file.ReadAt(at, buffer.data() + rest, want);
        if (got < want) return ViewerReadStatus::ReadFailed;
        const size_t used = scanner.ScanLines({buffer.data(), rest + got}, at - rest);
        rest += got - used;
        std::memmove(buffer.data(), buffer.data() + used, rest);
        at += got;
    }
    return ViewerReadStatus::Loaded;
}

ViewerReadStatus GuardedScanPart(const ViewerLogFile& file, Part part, size_t pieceBytes,
                                 std::stop_token stop, ViewerLineScanner& scanner) {
    try {
        return ScanPart(file, part, pieceBytes, stop, scanner);
    } catch (const std::bad_alloc&) {
        // A line of hundreds of megabytes may not fit; the viewer says so instead of ending.
        return ViewerReadStatus::NotEnoughMemory;
    }
}

// The first part on this thread, the others beside it.
std::vector<ViewerReadStatus> ScanParts(const ViewerLogFile& file, const std::vector<Part>& parts,
                                        size_t pieceBytes, std::stop_token stop,
                                        std::vector<ViewerLineScanner>& scanners) {
    std::vector<ViewerReadStatus> statuses(parts.size(), ViewerReadStatus::Loaded);
    std::vector<std::jthread> helpers;
    const auto scan = [&](size_t i) {
        statuses[i] = GuardedScanPart(file, parts[i], pieceBytes, stop, scanners[i]);
    };
    for (size_t i = 1; i < parts.size(); ++i) {
        try {
            helpers.emplace_back(scan, i);
        } catch (const std::system_error&) {
            // No thread to be had: the part is scanned here instead.
            scan(i);
        }
    }
    scan(0);
    // The helpers write into `statuses`: they must be done before it is handed back.
    helpers.clear();
    return statuses;
}

ViewerFileLoad ReadParts(ViewerLogFile file, const ViewerReadPlan& plan, std::stop_token stop) {
    const std::vector<Part> parts = CutIntoParts(file, plan);
    auto arena = ViewerRowArena::ForFile(file.Length(), static_cast<unsigned>(parts.size()));
    if (!arena) return {ViewerReadStatus::NotEnoughMemory, nullptr};
    std::vector<ViewerLineScanner> scanners(parts.size(), ViewerLineScanner(*arena));
    for (ViewerReadStatus status : ScanParts(file, parts, plan.pieceBytes, stop, scanners)) {
        if (status != ViewerReadStatus::Loaded) return {status, nullptr};
    }
    ViewerTabIndex tabs = scanners.front().TakeRows();
    for (size_t i = 1; i < scanners.size(); ++i) {
        ViewerTabIndex later = scanners[i].TakeRows();
        for (size_t tab = 0; tab < tabs.size(); ++tab) tabs[tab].Append(std::move(later[tab]));
    }
    return {ViewerReadStatus::Loaded,
            std::make_shared<ViewerFileIndex>(std::move(file), std::move(arena), std::move(tabs))};
}

}  // namespace

unsigned ViewerReadPlan::DefaultParts() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostParts);
}

ViewerFileLoad ReadViewerFile(const std::filesystem::path& path, std::stop_token stop,
                              const ViewerReadPlan& plan) {
    auto opened = ViewerLogFile::Open(path);
    if (const auto* error = std::get_if<ViewerLogFile::OpenError>(&opened)) {
        return {*error == ViewerLogFile::OpenError::TooLarge ? ViewerReadStatus::ReadFailed
                                                             : ViewerReadStatus::CannotOpen,
                nullptr};
    }
    try {
        return ReadParts(std::get<ViewerLogFile>(std::move(opened)), plan, stop);
    } catch (const std::bad_alloc&) {
        return {ViewerReadStatus::NotEnoughMemory, nullptr};
    }
}

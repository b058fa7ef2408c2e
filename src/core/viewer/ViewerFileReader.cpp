#include "core/viewer/ViewerFileReader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "core/viewer/LogLineCutting.h"
#include "core/viewer/ViewerLineScanner.h"

namespace {

constexpr unsigned kMostThreads = 4;
// More parts than threads, so that a thread that gets less of the processor than the
// others takes fewer parts instead of holding up the end.
constexpr uint64_t kPartsPerThread = 4;
// How far past a part's planned start to look for a sure line start; a part without one
// that near joins the part before.
constexpr size_t kPartStartSearchBytes = 4096;

struct Part {
    uint64_t start;
    uint64_t end;
};

// Where some line surely starts after `from`; none when no such place is near.
std::optional<uint64_t> SureLineStartAfter(const ViewerLogFile& file, uint64_t from) {
    // The two bytes before `from` tell whether a CR LF at `from` follows another.
    std::array<char, kPartStartSearchBytes> window;
    const size_t size = file.ReadAt(from - 2, window.data(), window.size());
    const size_t start = FindSureLineStart({window.data(), size}, 2);
    if (start == std::string_view::npos) return std::nullopt;
    return from - 2 + start;
}

std::vector<Part> CutIntoParts(const ViewerLogFile& file, const ViewerReadPlan& plan) {
    const uint64_t length = file.Length();
    // Parts of at least 3 bytes keep every cut at least 2 bytes into the file.
    const uint64_t parts = std::clamp<uint64_t>(length / std::max<uint64_t>(plan.minPartBytes, 3),
                                                1, std::max(plan.threads, 1u) * kPartsPerThread);
    std::vector<Part> cut = {{0, length}};
    for (uint64_t k = 1; k < parts; ++k) {
        const auto start = SureLineStartAfter(file, length * k / parts);
        if (!start || *start <= cut.back().start) continue;
        cut.back().end = *start;
        cut.push_back({*start, length});
    }
    return cut;
}

// Reads the part a piece at a time into `buffer`, which holds a piece after the rest that the
// scanner left, a line of kLongestLogLine and a byte at most.
ViewerReadStatus ScanPart(const ViewerLogFile& file, Part part, size_t pieceBytes,
                          const std::stop_token& stop, char* buffer, ViewerLineScanner& scanner) {
    size_t rest = 0;
    for (uint64_t at = part.start; at < part.end;) {
        if (stop.stop_requested()) return ViewerReadStatus::Stopped;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(pieceBytes, part.end - at));
        const size_t got = file.ReadAt(at, buffer + rest, want);
        if (got < want) return ViewerReadStatus::ReadFailed;
        const size_t used = scanner.ScanLines({buffer, rest + got}, at - rest);
        if (scanner.LostRows()) return ViewerReadStatus::NotEnoughMemory;
        rest += got - used;
        std::memmove(buffer, buffer + used, rest);
        at += got;
    }
    return ViewerReadStatus::Loaded;
}

// Scans the parts on `threads` threads, this one among them, each taking the next part not
// yet taken. The first part that fails decides the outcome.
ViewerReadStatus ScanParts(const ViewerLogFile& file, const std::vector<Part>& parts,
                           const ViewerReadPlan& plan, std::stop_token stop,
                           std::vector<ViewerLineScanner>& scanners) {
    const size_t threads = std::min<size_t>(std::max(plan.threads, 1u), parts.size());
    // Each thread's piece, after the longest rest a scanner leaves.
    const size_t share = plan.pieceBytes + kLongestLogLine + 1;
    // A buffer for each thread, in small pages: where fresh huge pages are slow to come by
    // (bench/README.md), faulting in one cost more than scanning a part, and threads that
    // shared it waited for each other's fault. No memory for them ends the read.
    std::vector<std::unique_ptr<char[]>> buffers;
    for (size_t thread = 0; thread < threads; ++thread)
        buffers.push_back(std::make_unique_for_overwrite<char[]>(share));
    std::vector<ViewerReadStatus> statuses(parts.size(), ViewerReadStatus::Loaded);
    std::atomic<size_t> next{0};
    const auto work = [&](size_t thread) {
        char* const buffer = buffers[thread].get();
        for (size_t i; (i = next.fetch_add(1)) < parts.size();) {
            try {
                statuses[i] = ScanPart(file, parts[i], plan.pieceBytes, stop, buffer, scanners[i]);
            } catch (const std::bad_alloc&) {
                // A tab's list of blocks may find no memory; the viewer says so, not ending.
                statuses[i] = ViewerReadStatus::NotEnoughMemory;
            }
        }
    };
    std::vector<std::jthread> helpers;
    for (size_t thread = 1; thread < threads; ++thread) {
        try {
            helpers.emplace_back(work, thread);
        } catch (const std::system_error&) {
            // No thread to be had: the threads there are take its parts.
            break;
        }
    }
    work(0);
    // The helpers write into `statuses`: they must be done before it is read.
    helpers.clear();
    for (ViewerReadStatus status : statuses) {
        if (status != ViewerReadStatus::Loaded) return status;
    }
    return ViewerReadStatus::Loaded;
}

ViewerFileLoad ReadParts(ViewerLogFile file, const ViewerReadPlan& plan, std::stop_token stop) {
    const std::vector<Part> parts = CutIntoParts(file, plan);
    auto arena = ViewerRowArena::ForFile(file.Length(), parts.size());
    std::vector<ViewerLineScanner> scanners(parts.size(), ViewerLineScanner(*arena));
    const ViewerReadStatus status = ScanParts(file, parts, plan, stop, scanners);
    if (status != ViewerReadStatus::Loaded) return {status, nullptr};
    ViewerTabIndex tabs = scanners.front().TakeRows();
    for (size_t i = 1; i < scanners.size(); ++i) {
        ViewerTabIndex later = scanners[i].TakeRows();
        for (size_t tab = 0; tab < tabs.size(); ++tab) tabs[tab].Append(std::move(later[tab]));
    }
    const uint64_t unendedLineStart = scanners.back().UnendedLineStart();
    auto index = std::make_shared<ViewerFileIndex>(std::move(file), std::move(arena),
                                                   std::move(tabs), unendedLineStart);
    // Cut short or written over while it was read, the file may have given rows it no longer
    // holds, or rows of bytes from before and after the change: none of them are shown.
    if (index->BytesChanged()) return {ViewerReadStatus::ReadFailed, nullptr};
    return {ViewerReadStatus::Loaded, std::move(index)};
}

ViewerReadStatus StatusOf(ViewerLogFile::OpenError error) {
    switch (error) {
        case ViewerLogFile::OpenError::CannotOpen:
            return ViewerReadStatus::CannotOpen;
        case ViewerLogFile::OpenError::NotARegularFile:
            return ViewerReadStatus::NotARegularFile;
        case ViewerLogFile::OpenError::TooLarge:
            return ViewerReadStatus::ReadFailed;
    }
    return ViewerReadStatus::CannotOpen;
}

}  // namespace

unsigned ViewerReadPlan::DefaultThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

ViewerFileLoad ReadViewerFile(const std::filesystem::path& path, std::stop_token stop,
                              const ViewerReadPlan& plan) {
    auto opened = ViewerLogFile::Open(path);
    if (const auto* failure = std::get_if<ViewerLogFile::OpenFailure>(&opened)) {
        return {StatusOf(failure->reason), nullptr, failure->systemError};
    }
    try {
        return ReadParts(std::get<ViewerLogFile>(std::move(opened)), plan, stop);
    } catch (const std::bad_alloc&) {
        return {ViewerReadStatus::NotEnoughMemory, nullptr};
    }
}

/*
 * Turns the bytes appended to a file into rows. Each call compares the file's present size with
 * `readFrom`, reads piece by piece up to that size, hands leftover and piece to the scanner
 * together and keeps what it did not use. `bytes`, `readFrom` and the scanner carry over from call
 * to call.
 */
#include "core/viewer/ViewerFileFollower.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Row offsets are 32 bits.
constexpr uint64_t kLengthLimit = uint64_t{1} << 32;
// A recording appends a few kilobytes a tick; a long absence may have left megabytes.
constexpr size_t kPieceBytes = size_t{256} << 10;

using Growth = ViewerFileFollower::Growth;
using GrowthStatus = ViewerFileFollower::GrowthStatus;

// A growth without rows.
Growth Bare(GrowthStatus status) {
    Growth growth;
    growth.status = status;
    return growth;
}

}  // namespace

// The first initialiser empties the parameter, so the later ones read the member, which must stay
// declared before them.
ViewerFileFollower::ViewerFileFollower(std::shared_ptr<const ViewerFileIndex> index)
    : index(std::move(index)),
      scanner(this->index->Arena()),
      readFrom(this->index->UnendedLineStart()) {}

Growth ViewerFileFollower::ReadGrowth(ViewerTabIndex rows, std::stop_token stop) {
    const ViewerLogFile& file = index->File();
    const auto state = file.StateNow();
    if (!state || state->size < readFrom || file.ReplacedAtPath()) {
        return Bare(GrowthStatus::Changed);
    }
    if (state->size == readFrom) return Bare(GrowthStatus::Unchanged);
    if (state->size >= kLengthLimit) return Bare(GrowthStatus::Failed);
    scanner.ContinueRows(std::move(rows));
    try {
        while (readFrom < state->size) {
            if (stop.stop_requested()) return Bare(GrowthStatus::Failed);
            const size_t rest = bytes.size();
            const auto want =
                static_cast<size_t>(std::min<uint64_t>(kPieceBytes, state->size - readFrom));
            bytes.resize(rest + want);
            if (file.ReadAppended(readFrom, bytes.data() + rest, want) < want) {
                return Bare(GrowthStatus::Changed);
            }
            // The leftover lies just before `readFrom` in the file: with 100 bytes left and
            // `readFrom` at 5000, the buffer's first byte is at 4900.
            const size_t used = scanner.ScanLines(bytes, readFrom - rest);
            if (scanner.LostRows()) return Bare(GrowthStatus::Failed);
            bytes.erase(0, used);
            readFrom += want;
        }
    } catch (const std::bad_alloc&) {
        return Bare(GrowthStatus::Failed);
    }
    Growth growth = Bare(GrowthStatus::Grown);
    growth.rows = scanner.TakeRows();
    growth.state = *state;
    return growth;
}

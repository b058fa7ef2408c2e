#include "core/viewer/ViewerLineScanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "core/store/LogFileFormat.h"
#include "core/viewer/LineCheck.h"
#include "core/viewer/LogFields.h"
#include "core/viewer/LogLineCutting.h"
#include "core/viewer/SeparatorMasks.h"
#include "core/viewer/ViewerTab.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The tabs of the priorities the recorder writes, three digits, looked up at once.
const std::array<int8_t, 1000> kTabOfThreeDigits = [] {
    std::array<int8_t, 1000> tabs{};
    for (int priority = 0; priority < 1000; ++priority)
        tabs[priority] = static_cast<int8_t>(ViewerTabOfPriority(priority));
    return tabs;
}();

// The tab of a line that holds exactly four field starts and four field ends, or -1.
[[gnu::always_inline]] inline int TabOfEntryLine(std::string_view line) {
    if (line.size() > 4 && line[0] == kFieldStart && line[4] == kFieldEnd && IsDigit(line[1]) &&
        IsDigit(line[2]) && IsDigit(line[3])) {
        return kTabOfThreeDigits[(line[1] - '0') * 100 + (line[2] - '0') * 10 + (line[3] - '0')];
    }
    const auto fields = SplitLogFields(line);
    return fields ? ViewerTabOfPriority(ReadPriority((*fields)[0])) : -1;
}

// Where the cut stands: the line being cut, as an index into the call's bytes, and the
// field starts and ends seen in it so far. Kept by value, so that it lives in registers.
struct CutState {
    size_t lineStart;
    size_t fieldStarts;
    size_t fieldEnds;
};

// The cutting of one call's bytes, block by block.
class LineCutter {
  public:
    LineCutter(std::string_view bytes, uint64_t offset, ViewerTabIndex& rows, ViewerRowArena& arena,
               bool& lostRows)
        : bytes(bytes), offset(offset), rows(rows), arena(arena), lostRows(lostRows) {}

    std::string_view Bytes() const { return bytes; }

    // Takes the block of 64 bytes at index `at`, whose separators are `masks`. Inlined into
    // each loop, so that it is built with that loop's instructions.
    [[gnu::always_inline]] CutState Block(CutState state, const SeparatorMasks& masks,
                                          size_t at) const {
        // The bits of lines already cut in this block.
        uint64_t cut = 0;
        for (uint64_t feeds = masks.lineFeeds; feeds != 0; feeds &= feeds - 1) {
            const uint64_t bit = feeds & -feeds;
            const size_t lf = at + std::countr_zero(bit);
            // A CR LF ends a line only after the line's first byte.
            if (lf < state.lineStart + 2 || bytes[lf - 1] != '\r') continue;
            const uint64_t inLine = (bit - 1) & ~cut;
            if (state.fieldStarts + std::popcount(masks.fieldStarts & inLine) == 4 &&
                state.fieldEnds + std::popcount(masks.fieldEnds & inLine) == 4) {
                AddEntry(state.lineStart, lf - 1);
            }
            cut |= bit | (bit - 1);
            state = {lf + 1, 0, 0};
        }
        state.fieldStarts += std::popcount(masks.fieldStarts & ~cut);
        state.fieldEnds += std::popcount(masks.fieldEnds & ~cut);
        return state;
    }

    // The last bytes, fewer than a block, padded with bytes that are no separators.
    CutState Tail(CutState state, size_t at) const {
        char block[64] = {};
        std::memcpy(block, bytes.data() + at, bytes.size() - at);
        return Block(state, PortableSeparatorMasks(block), at);
    }

  private:
    [[gnu::always_inline]] void AddEntry(size_t lineStart, size_t lineEnd) const {
        if (lineEnd - lineStart > kLongestLogLine) return;
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        const int tab = TabOfEntryLine(line);
        if (tab < 0) return;
        const auto start = static_cast<uint32_t>(offset + lineStart);
        const uint16_t check = LineCheck(line);
        if (!rows[tab].Add(start, check, arena) ||
            !rows[ViewerTabId::AllEntries().Index()].Add(start, check, arena)) {
            lostRows = true;
        }
    }

    std::string_view bytes;
    uint64_t offset;
    ViewerTabIndex& rows;
    ViewerRowArena& arena;
    bool& lostRows;
};

// Cuts the bytes from index `from` on; the state where the bytes end.
using ScanFunction = CutState (*)(const LineCutter& cutter, CutState state, size_t from);

CutState ScanPortable(const LineCutter& cutter, CutState state, size_t from) {
    size_t at = from;
    for (; at + 64 <= cutter.Bytes().size(); at += 64)
        state = cutter.Block(state, PortableSeparatorMasks(cutter.Bytes().data() + at), at);
    return cutter.Tail(state, at);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2,popcnt,bmi")]] CutState ScanAvx2(const LineCutter& cutter, CutState state,
                                                     size_t from) {
    size_t at = from;
    for (; at + 64 <= cutter.Bytes().size(); at += 64)
        state = cutter.Block(state, Avx2SeparatorMasks(cutter.Bytes().data() + at), at);
    return cutter.Tail(state, at);
}
#endif

ScanFunction ChooseScan() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return ScanAvx2;
#endif
    return ScanPortable;
}

}  // namespace

size_t ViewerLineScanner::ScanLines(std::string_view bytes, uint64_t offset) {
    static const ScanFunction scan = ChooseScan();
    CutState state = {0, fieldStarts, fieldEnds};
    if (skipping) {
        const size_t next = SkipLongLine(bytes);
        if (next == std::string_view::npos) return bytes.empty() ? 0 : bytes.size() - 1;
        state = {next, 0, 0};
        scanned = next;
    }
    const CutState end = scan(LineCutter(bytes, offset, rows, arena, lostRows), state, scanned);
    unendedLineStart = offset + end.lineStart;
    const size_t rest = bytes.size() - end.lineStart;
    // Even if its last byte is a CR whose LF comes next, the line is too long.
    if (rest > kLongestLogLine + 1) {
        skipping = true;
        return bytes.size() - 1;
    }
    scanned = rest;
    fieldStarts = end.fieldStarts;
    fieldEnds = end.fieldEnds;
    return end.lineStart;
}

size_t ViewerLineScanner::SkipLongLine(std::string_view bytes) {
    // So far past the line's first byte, any CR LF ends it.
    const size_t crLf = bytes.find("\r\n");
    if (crLf == std::string_view::npos) return std::string_view::npos;
    skipping = false;
    return crLf + 2;
}

ViewerTabIndex ViewerLineScanner::TakeRows() {
    return std::exchange(rows, {});
}

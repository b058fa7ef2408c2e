#include "core/store/LogList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "core/store/EntryFootprint.h"

namespace {

// A block is a thirty-second of what the list's blocks hold, so that the parts of the oldest
// and the newest block not in use cost a few percent of the list; at least a page, so that
// what the allocator adds to each block is small beside it, and at most 32 KiB, so that
// offsets fit the slot.
constexpr size_t kBlocksPerList = 32;
constexpr size_t kSmallestBlock = size_t{4} << 10;
constexpr size_t kLargestBlock = size_t{32} << 10;
// A shared block holds at least this many records, so that its unused end, less than one
// record, is at most a sixteenth of it; a longer record has a block of its own size.
constexpr size_t kFewestPerBlock = 16;

constexpr size_t kLongestText = std::numeric_limits<uint16_t>::max();
// An address or a stamp kept with a line: its length in a byte, then its bytes.
constexpr size_t kLongestShortField = std::numeric_limits<uint8_t>::max();

// Arrival times are kept apart from their block's first by wrapping 64-bit arithmetic, so that
// any two times read back exactly when their distance fits.
std::optional<int32_t> MillisecondsAfter(int64_t first, int64_t receivedMs) {
    const auto after =
        static_cast<int64_t>(static_cast<uint64_t>(receivedMs) - static_cast<uint64_t>(first));
    if (after < std::numeric_limits<int32_t>::min() || after > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(after);
}

int64_t ReceivedMs(int64_t first, int32_t after) {
    return static_cast<int64_t>(static_cast<uint64_t>(first) +
                                static_cast<uint64_t>(int64_t{after}));
}

std::string_view Cut(std::string_view text, size_t longest) {
    return text.substr(0, std::min(text.size(), longest));
}

char* Append(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

size_t ShortFieldSize(bool kept, std::string_view field) {
    return kept ? 1 + field.size() : 0;
}

char* AppendShortField(char* at, std::string_view field) {
    *at = static_cast<char>(field.size());
    return Append(at + 1, field);
}

// Reads the field at `at` into `field`; returns where the next begins.
const char* ReadShortField(const char* at, std::string_view& field) {
    const size_t size = static_cast<unsigned char>(at[0]);
    field = std::string_view(at + 1, size);
    return at + 1 + size;
}

}  // namespace

LogList::LogList(const LogList& other)
    : entrySlots(other.entrySlots),
      newestBlock(other.newestBlock),
      blockBytes(other.blockBytes),
      bytes(other.bytes),
      address(other.address) {
    for (const Block& block : other.blocks) {
        Block& copy = blocks.emplace_back(Block{std::unique_ptr<char[]>(new char[block.capacity]),
                                                block.capacity, block.used, block.firstReceivedMs});
        Append(copy.bytes.get(), std::string_view(block.bytes.get(), block.used));
    }
}

LogList& LogList::operator=(const LogList& other) {
    if (this != &other) *this = LogList(other);
    return *this;
}

SyslogEntryView LogList::operator[](size_t index) const {
    const Slot& slot = entrySlots[index];
    const char* at = BlockOf(slot).bytes.get() + slot.offset;
    SyslogEntryView entry;
    entry.time = std::string_view(at, slot.timeSize);
    entry.host = std::string_view(at += slot.timeSize, slot.hostSize);
    entry.text = std::string_view(at += slot.hostSize, slot.textSize);
    at += slot.textSize;
    entry.address = address;
    if (slot.ownAddress) at = ReadShortField(at, entry.address);
    if (slot.ownStamp) ReadShortField(at, entry.stamp);
    entry.facility = slot.facility;
    entry.severity = slot.severity;
    entry.port = slot.port;
    entry.relayed = slot.relayed;
    entry.receivedMs = ReceivedMs(BlockOf(slot).firstReceivedMs, slot.receivedAfter);
    return entry;
}

void LogList::PushFront(const SyslogEntryView& entry) {
    static_assert(sizeof(Slot) == entry_footprint::kSlot);
    if (entrySlots.empty()) address.assign(entry.address);
    const std::string_view time = Cut(entry.time, kLongestText);
    const std::string_view host = Cut(entry.host, kLongestText);
    const std::string_view text = Cut(entry.text, kLongestText);
    const bool ownAddress = entry.address != address;
    const std::string_view sender = ownAddress ? Cut(entry.address, kLongestShortField) : "";
    const std::string_view stamp = Cut(entry.stamp, kLongestShortField);
    Slot slot{};
    char* at = Place(time.size() + host.size() + text.size() + ShortFieldSize(ownAddress, sender) +
                         ShortFieldSize(!stamp.empty(), stamp),
                     entry.receivedMs, slot);
    at = Append(Append(Append(at, time), host), text);
    if (ownAddress) at = AppendShortField(at, sender);
    if (!stamp.empty()) AppendShortField(at, stamp);
    slot.timeSize = static_cast<uint16_t>(time.size());
    slot.hostSize = static_cast<uint16_t>(host.size());
    slot.textSize = static_cast<uint16_t>(text.size());
    slot.port = static_cast<uint16_t>(entry.port);
    slot.facility = static_cast<uint8_t>(entry.facility);
    slot.severity = static_cast<uint8_t>(entry.severity) & 7;
    slot.relayed = entry.relayed != 0;
    slot.ownAddress = ownAddress;
    slot.ownStamp = !stamp.empty();
    entrySlots.push_front(slot);
    bytes += entry_footprint::OfBytes(RecordSize(slot));
}

size_t LogList::RecordSize(const Slot& slot) const {
    const char* const start = BlockOf(slot).bytes.get() + slot.offset;
    const char* at = start + size_t{slot.timeSize} + slot.hostSize + slot.textSize;
    std::string_view skipped;
    if (slot.ownAddress) at = ReadShortField(at, skipped);
    if (slot.ownStamp) at = ReadShortField(at, skipped);
    return static_cast<size_t>(at - start);
}

char* LogList::Place(size_t size, int64_t receivedMs, Slot& slot) {
    std::optional<int32_t> after =
        blocks.empty() ? std::nullopt
                       : MillisecondsAfter(blocks.front().firstReceivedMs, receivedMs);
    if (!after || blocks.front().capacity - blocks.front().used < size) {
        const uint32_t capacity = NextBlockCapacity(size);
        blocks.push_front(
            Block{std::unique_ptr<char[]>(new char[capacity]), capacity, 0, receivedMs});
        ++newestBlock;
        blockBytes += capacity;
        after = 0;
    }
    Block& block = blocks.front();
    slot.receivedAfter = *after;
    slot.block = newestBlock;
    slot.offset = static_cast<uint16_t>(block.used);
    block.used += static_cast<uint32_t>(size);
    return block.bytes.get() + slot.offset;
}

// A power of two, so that the blocks freed at one end fit those made at the other.
uint32_t LogList::NextBlockCapacity(size_t recordSize) const {
    const size_t share =
        std::bit_floor(std::clamp(blockBytes / kBlocksPerList, kSmallestBlock, kLargestBlock));
    return static_cast<uint32_t>(share >= kFewestPerBlock * recordSize ? share : recordSize);
}

void LogList::PopBack() {
    bytes -= entry_footprint::OfBytes(RecordSize(entrySlots.back()));
    entrySlots.pop_back();
    FreeUnusedBlocks();
}

// Blocks older than the oldest entry's hold only entries that have gone.
void LogList::FreeUnusedBlocks() {
    const size_t inUse = entrySlots.empty() ? 0 : newestBlock - entrySlots.back().block + 1;
    while (blocks.size() > inUse) {
        blockBytes -= blocks.back().capacity;
        blocks.pop_back();
    }
}

void LogList::clear() {
    entrySlots.clear();
    bytes = 0;
    FreeUnusedBlocks();
}

bool LogList::operator==(const LogList& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

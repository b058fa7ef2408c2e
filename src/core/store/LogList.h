#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>

#include "core/types/SyslogEntryView.h"

// One router's entries of one category, newest at the front, held at little more than the
// cost of their bytes. Each entry's time, host and text lie back to back in blocks that many
// entries share, and a slot of 20 bytes per entry says where they lie and holds the parsed
// numbers, the arrival time as milliseconds after the first of its block's. Entries come at
// the front and go from the back, so the blocks form a ring: the newest block fills, the
// oldest is freed once its last entry has gone.
//
// The sender's address is kept once for the list, from its first entry; an entry from another
// sender (which the store never files into a router's list) keeps its own beside its text.
//
// It holds what a datagram can carry: each text up to 65535 bytes, an address up to 255, a
// facility up to 255, a severity of 0 to 7 (PRI & 7), a port up to 65535, relayed 0 or 1.
// Longer texts are cut and larger numbers keep only their low bits.
class LogList {
  public:
    // Newest to oldest; an entry is a view into the list, valid until the list changes.
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SyslogEntryView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SyslogEntryView;

        Iterator() = default;
        Iterator(const LogList* list, size_t index) : list(list), index(index) {}
        SyslogEntryView operator*() const { return (*list)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const Iterator&) const = default;

      private:
        const LogList* list = nullptr;
        size_t index = 0;
    };

    LogList() = default;
    LogList(const LogList& other);
    LogList& operator=(const LogList& other);
    LogList(LogList&&) noexcept = default;
    LogList& operator=(LogList&&) noexcept = default;

    size_t size() const { return entrySlots.size(); }
    bool empty() const { return entrySlots.empty(); }
    // 0 is the newest.
    SyslogEntryView operator[](size_t index) const;
    SyslogEntryView front() const { return (*this)[0]; }
    SyslogEntryView back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    void PushFront(const SyslogEntryView& entry);
    // Removes the oldest entry; the list must hold one.
    void PopBack();
    void clear();

    // The memory the list holds, by EntryFootprint: the sum over its entries.
    size_t Bytes() const { return bytes; }

    // Entry by entry.
    bool operator==(const LogList& other) const;

  private:
    struct Slot {
        // After the block's first arrival time.
        int32_t receivedAfter;
        // The block's number, counting up as blocks are made, and where in it the bytes lie.
        uint32_t block;
        uint16_t offset;
        uint16_t timeSize;
        uint16_t hostSize;
        uint16_t textSize;
        uint16_t port;
        uint8_t facility;
        uint8_t severity : 3;
        uint8_t relayed : 1;
        // The sender's address follows the text: its length in a byte, then the address.
        uint8_t ownAddress : 1;
        // The sender's full stamp follows that, the same way; only lines of the newer layout
        // have one, so the routers' lines pay nothing for it.
        uint8_t ownStamp : 1;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        uint32_t capacity;
        uint32_t used;
        int64_t firstReceivedMs;
    };

    // Where a record of `size` bytes, received at `receivedMs`, goes: the newest block, or a
    // new one when it is full or its first arrival is too far off.
    char* Place(size_t size, int64_t receivedMs, Slot& slot);
    uint32_t NextBlockCapacity(size_t recordSize) const;
    size_t RecordSize(const Slot& slot) const;
    const Block& BlockOf(const Slot& slot) const { return blocks[newestBlock - slot.block]; }
    void FreeUnusedBlocks();

    std::deque<Slot> entrySlots;
    // Newest at the front; the front one has the number newestBlock, the next one less.
    std::deque<Block> blocks;
    uint32_t newestBlock = 0;
    // The blocks' capacities together, which the next block's size follows.
    size_t blockBytes = 0;
    size_t bytes = 0;
    std::string address;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/HugePageMapping.h"

// Datagrams read from the kernel in one go, with their senders, kept in one huge page so
// that handing them from the receive thread to the GUI thread costs one move per batch, and
// filling a fresh batch costs one page fault instead of one per 4 KiB. The bytes grow from
// the front of the page and the records that find them from its back. The page is mapped at
// the first Add, so an empty batch holds no memory.
class DatagramBatch {
  public:
    struct Datagram {
        uint32_t offset;
        uint32_t length;
        uint32_t senderIpv4;  // host byte order
        uint16_t senderPort;
        // When the datagram was read from the socket: milliseconds since the epoch.
        int64_t receivedMs;
    };

    static constexpr size_t kCapacityBytes = HugePageMapping::kHugePageBytes;

    DatagramBatch() = default;
    DatagramBatch(DatagramBatch&& other) noexcept;
    DatagramBatch& operator=(DatagramBatch&& other) noexcept;

    // False when the datagram does not fit, or no memory could be had for the batch.
    bool Add(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort,
             int64_t receivedMs = 0);

    // Copies all of `other` to the end of this batch when it fits whole; false otherwise.
    bool Append(const DatagramBatch& other);

    // Whether `datagrams` more of up to `bytesEach` bytes surely fit.
    bool HasRoomFor(size_t datagrams, size_t bytesEach) const {
        return FreeBytes() >= datagrams * (bytesEach + sizeof(Datagram));
    }

    // Empties the batch but keeps its page, so that a recycled batch fills without faults.
    void Clear() {
        used_ = 0;
        count_ = 0;
    }

    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const Datagram& At(size_t i) const { return Records()[-static_cast<std::ptrdiff_t>(i) - 1]; }
    std::string_view BytesOf(const Datagram& d) const {
        return std::string_view(storage_.Data() + d.offset, d.length);
    }

  private:
    // One past the first record; record i lies i + 1 places below.
    Datagram* Records() const {
        return reinterpret_cast<Datagram*>(storage_.Data() + storage_.Size());
    }
    size_t FreeBytes() const {
        return storage_.Data() == nullptr ? kCapacityBytes
                                          : storage_.Size() - used_ - count_ * sizeof(Datagram);
    }

    HugePageMapping storage_;
    size_t used_ = 0;
    size_t count_ = 0;
};

// Dotted text of an IPv4 address given in host byte order.
std::string DottedIpv4(uint32_t address);

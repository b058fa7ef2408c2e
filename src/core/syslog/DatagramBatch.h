#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/HugePageMapping.h"
#include "core/net/Ipv6Address.h"

// How a line reached the monitor.
enum class LineTransport : uint8_t { Udp, Tcp, Tls };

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
        // Host byte order; for an IPv6 sender its Ipv6SenderKey, the address itself then
        // lying just before the bytes (Ipv6SenderOf).
        uint32_t senderIpv4;
        uint16_t senderPort;
        LineTransport transport;
        bool ipv6;
        // When the datagram was read from the socket: milliseconds since the epoch.
        int64_t receivedMs;
    };

    static constexpr size_t kCapacityBytes = HugePageMapping::kHugePageBytes;

    DatagramBatch() = default;
    DatagramBatch(DatagramBatch&& other) noexcept;
    DatagramBatch& operator=(DatagramBatch&& other) noexcept;

    // False when the datagram does not fit, or no memory could be had for the batch.
    bool Add(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort,
             int64_t receivedMs = 0, LineTransport transport = LineTransport::Udp);
    // The same for a sender with an IPv6 address.
    bool AddFromIpv6(std::string_view bytes, const Ipv6Bytes& sender, uint16_t senderPort,
                     int64_t receivedMs, LineTransport transport = LineTransport::Udp);

    // Copies all of `other` to the end of this batch when it fits whole; false otherwise.
    bool Append(const DatagramBatch& other);

    // Reading in place: the receive thread reads a burst straight into the batch, each
    // datagram into a slot of `slotBytes`, so that its bytes are never copied. Slot i starts
    // at the returned address + i * slotBytes. A datagram longer than its slot goes on in a
    // buffer of the reader's, up to `longestBytes` in all. Null when `count` such datagrams
    // might not fit, or no memory could be had.
    char* ReserveSlots(size_t count, size_t slotBytes, size_t longestBytes);
    // After the read, before keeping any: the kernel filled `read` slots, and `inSlots` of
    // their datagrams are to be kept within their slot. The batch takes that many slots and
    // gives the rest back, unless `anyLong`: joined copies then follow all `read` slots.
    void FillSlots(size_t read, size_t inSlots, bool anyLong);
    // Keeps the datagram in slot `slot`, of `length` bytes up to the slot's size, in order of
    // slots. Once a slot before it was not kept, it moves down to the first slot not taken,
    // so that dropped datagrams leave no holes.
    void KeepSlot(size_t slot, size_t length, uint32_t senderIpv4, uint16_t senderPort,
                  int64_t receivedMs);
    // Keeps a datagram longer than its slot: the slot's bytes and then `rest`, joined after
    // the slots taken (the only copy, for the few datagrams longer than the ones before them).
    void KeepLongSlot(size_t slot, std::string_view rest, uint32_t senderIpv4, uint16_t senderPort,
                      int64_t receivedMs);

    // Whether `datagrams` more of up to `bytesEach` bytes surely fit.
    bool HasRoomFor(size_t datagrams, size_t bytesEach) const {
        return FreeBytes() >= datagrams * (bytesEach + sizeof(Datagram));
    }

    // Maps the batch's page and touches it, so that filling it later costs no page fault;
    // false when no memory could be had.
    bool Prepare();
    bool Backed() const { return storage_.Data() != nullptr; }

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
    // Only for a datagram with `ipv6` set.
    Ipv6Bytes Ipv6SenderOf(const Datagram& d) const;

  private:
    // One past the first record; record i lies i + 1 places below.
    Datagram* Records() const {
        return reinterpret_cast<Datagram*>(storage_.Data() + storage_.Size());
    }
    size_t FreeBytes() const {
        return storage_.Data() == nullptr ? kCapacityBytes
                                          : storage_.Size() - used_ - count_ * sizeof(Datagram);
    }
    bool MapStorage();
    void AddRecord(size_t offset, size_t length, uint32_t senderIpv4, uint16_t senderPort,
                   int64_t receivedMs);
    bool AddBytes(std::string_view sender, std::string_view bytes, const Datagram& record);

    HugePageMapping storage_;
    size_t used_ = 0;
    size_t count_ = 0;
    size_t slotsAt_ = 0;  // where the reserved slots begin
    size_t slotBytes_ = 0;
    size_t packedSlots_ = 0;  // slots kept since the reservation
};

// Dotted text of an IPv4 address given in host byte order.
std::string DottedIpv4(uint32_t address);

/*
 * Stores datagram bytes upward from the start of one page and their records downward from its end,
 * so the free space is the gap between used_ and the lowest record. Copies go in through AddBytes,
 * which checks for room itself. The in-place path runs ReserveSlots, the reader's own write,
 * FillSlots, then KeepSlot or KeepLongSlot in rising slot order, and relies on the room
 * ReserveSlots checked. Nothing here locks, so one thread at a time must own a batch.
 */
#include "core/syslog/DatagramBatch.h"

#include <cstring>
#include <utility>

// The slot fields are not carried over, so a batch must not be moved between ReserveSlots and the
// last slot kept.
DatagramBatch::DatagramBatch(DatagramBatch&& other) noexcept
    : storage_(std::move(other.storage_)),
      used_(std::exchange(other.used_, 0)),
      count_(std::exchange(other.count_, 0)) {}

DatagramBatch& DatagramBatch::operator=(DatagramBatch&& other) noexcept {
    storage_ = std::move(other.storage_);
    used_ = std::exchange(other.used_, 0);
    count_ = std::exchange(other.count_, 0);
    other.storage_ = HugePageMapping();
    return *this;
}

bool DatagramBatch::MapStorage() {
    if (storage_.Data() == nullptr) storage_ = HugePageMapping(kCapacityBytes);
    return storage_.Data() != nullptr;
}

bool DatagramBatch::Prepare() {
    if (!MapStorage()) return false;
    // One write per small page makes it present, whether or not the system gave a huge one.
    constexpr size_t kSmallPage = 4096;
    // This zeroes a byte at every page start, over whatever lies there, so it is only for a batch
    // that holds nothing yet.
    for (size_t at = 0; at < storage_.Size(); at += kSmallPage) storage_.Data()[at] = 0;
    return true;
}

void DatagramBatch::AddRecord(size_t offset, size_t length, uint32_t senderIpv4,
                              uint16_t senderPort, int64_t receivedMs) {
    // Record 0 lies at index -1 and record 2 at -3; the cast keeps the negation signed. used_ is
    // left to the caller.
    Records()[-static_cast<std::ptrdiff_t>(count_) - 1] = {static_cast<uint32_t>(offset),
                                                           static_cast<uint32_t>(length),
                                                           senderIpv4,
                                                           senderPort,
                                                           LineTransport::Udp,
                                                           false,
                                                           receivedMs};
    ++count_;
}

// Copies `sender` (empty but for an IPv6 sender) and then `bytes`, and keeps `record` for them.
bool DatagramBatch::AddBytes(std::string_view sender, std::string_view bytes,
                             const Datagram& record) {
    // An unmapped batch counts as wholly free, so a datagram too long for any batch is refused
    // before a page is mapped for it.
    if (!HasRoomFor(1, sender.size() + bytes.size()) || !MapStorage()) return false;
    // An IPv4 sender has no bytes here, and memcpy must not see its null pointer.
    if (!sender.empty()) std::memcpy(storage_.Data() + used_, sender.data(), sender.size());
    // Moving past the address first makes the offset point at the bytes. With used_ at 100, a
    // 16-byte address and 50 bytes of text give offset 116, length 50 and a new used_ of 166.
    used_ += sender.size();
    std::memcpy(storage_.Data() + used_, bytes.data(), bytes.size());
    Datagram& kept = Records()[-static_cast<std::ptrdiff_t>(count_) - 1];
    kept = record;
    kept.offset = static_cast<uint32_t>(used_);
    kept.length = static_cast<uint32_t>(bytes.size());
    ++count_;
    used_ += bytes.size();
    return true;
}

bool DatagramBatch::Add(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort,
                        int64_t receivedMs, LineTransport transport) {
    // The two zeros are offset and length, which AddBytes fills in.
    return AddBytes({}, bytes, {0, 0, senderIpv4, senderPort, transport, false, receivedMs});
}

bool DatagramBatch::AddFromIpv6(std::string_view bytes, const Ipv6Bytes& sender,
                                uint16_t senderPort, int64_t receivedMs, LineTransport transport) {
    const std::string_view address(reinterpret_cast<const char*>(sender.data()), sender.size());
    return AddBytes(address, bytes,
                    {0, 0, Ipv6SenderKey(sender), senderPort, transport, true, receivedMs});
}

Ipv6Bytes DatagramBatch::Ipv6SenderOf(const Datagram& d) const {
    Ipv6Bytes address;
    std::memcpy(address.data(), storage_.Data() + d.offset - address.size(), address.size());
    return address;
}

char* DatagramBatch::ReserveSlots(size_t count, size_t slotBytes, size_t longestBytes) {
    // Each slot may also need a joined copy of a long datagram, and a record.
    if (!HasRoomFor(count, slotBytes + longestBytes) || !MapStorage()) return nullptr;
    // used_ does not move yet, so a read that brings nothing leaves the batch as it was.
    slotsAt_ = used_;
    slotBytes_ = slotBytes;
    packedSlots_ = 0;
    return storage_.Data() + slotsAt_;
}

void DatagramBatch::FillSlots(size_t read, size_t inSlots, bool anyLong) {
    // A joined copy must not overwrite a slot not yet packed.
    used_ = slotsAt_ + (anyLong ? read : inSlots) * slotBytes_;
}

void DatagramBatch::KeepSlot(size_t slot, size_t length, uint32_t senderIpv4, uint16_t senderPort,
                             int64_t receivedMs) {
    char* const slots = storage_.Data() + slotsAt_;
    const size_t packed = packedSlots_++;
    // Slots kept in rising order only ever move down, onto slots already dealt with: keeping 0, 2
    // and 3 puts 2 into place 1 and 3 into place 2. A long datagram's slot is reused as well, its
    // bytes having been copied out.
    if (packed != slot)
        std::memmove(slots + packed * slotBytes_, slots + slot * slotBytes_, length);
    AddRecord(slotsAt_ + packed * slotBytes_, length, senderIpv4, senderPort, receivedMs);
}

void DatagramBatch::KeepLongSlot(size_t slot, std::string_view rest, uint32_t senderIpv4,
                                 uint16_t senderPort, int64_t receivedMs) {
    // Needs FillSlots to have been called with anyLong, so that used_ lies past all slots read.
    char* joined = storage_.Data() + used_;
    std::memcpy(joined, storage_.Data() + slotsAt_ + slot * slotBytes_, slotBytes_);
    std::memcpy(joined + slotBytes_, rest.data(), rest.size());
    AddRecord(used_, slotBytes_ + rest.size(), senderIpv4, senderPort, receivedMs);
    used_ += slotBytes_ + rest.size();
}

bool DatagramBatch::Append(const DatagramBatch& other) {
    // Ten records of 24 bytes and 400 used bytes ask for 640 free ones. That covers every copy
    // below, which is why the result of AddBytes is not looked at.
    if (storage_.Data() == nullptr || FreeBytes() < other.used_ + other.count_ * sizeof(Datagram)) {
        return false;
    }
    // Copying record by record closes the gaps that short datagrams left in their slots.
    for (size_t i = 0; i < other.count_; ++i) {
        const Datagram& d = other.At(i);
        const std::string_view sender =
            d.ipv6 ? std::string_view(other.storage_.Data() + d.offset - sizeof(Ipv6Bytes),
                                      sizeof(Ipv6Bytes))
                   : std::string_view();
        AddBytes(sender, other.BytesOf(d), d);
    }
    return true;
}

std::string DottedIpv4(uint32_t address) {
    std::string text;
    // Four numbers of up to three digits and three dots make at most 15 characters.
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        text.append(std::to_string((address >> shift) & 0xFF));
        if (shift) text.push_back('.');
    }
    return text;
}

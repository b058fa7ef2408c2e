#include "core/syslog/DatagramBatch.h"

#include <cstring>
#include <utility>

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

bool DatagramBatch::Add(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort,
                        int64_t receivedMs) {
    if (!HasRoomFor(1, bytes.size())) return false;
    if (storage_.Data() == nullptr) {
        storage_ = HugePageMapping(kCapacityBytes);
        if (storage_.Data() == nullptr) return false;
    }
    std::memcpy(storage_.Data() + used_, bytes.data(), bytes.size());
    Records()[-static_cast<std::ptrdiff_t>(count_) - 1] = {static_cast<uint32_t>(used_),
                                                           static_cast<uint32_t>(bytes.size()),
                                                           senderIpv4, senderPort, receivedMs};
    used_ += bytes.size();
    ++count_;
    return true;
}

bool DatagramBatch::Append(const DatagramBatch& other) {
    if (storage_.Data() == nullptr || FreeBytes() < other.used_ + other.count_ * sizeof(Datagram)) {
        return false;
    }
    for (size_t i = 0; i < other.count_; ++i) {
        const Datagram& d = other.At(i);
        Add(other.BytesOf(d), d.senderIpv4, d.senderPort, d.receivedMs);
    }
    return true;
}

std::string DottedIpv4(uint32_t address) {
    std::string text;
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        text.append(std::to_string((address >> shift) & 0xFF));
        if (shift) text.push_back('.');
    }
    return text;
}

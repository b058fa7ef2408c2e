#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes of a fuzz input read front to back as operations and their arguments. Past the
// end every byte reads as 0 and every run of bytes as empty, so that an input cut anywhere is
// still a whole sequence.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Done() const { return at_ >= size_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    // Up to `count` bytes, fewer where the input ends.
    std::string_view Bytes(size_t count) {
        const size_t taken = count < size_ - at_ ? count : size_ - at_;
        const std::string_view bytes(reinterpret_cast<const char*>(data_) + at_, taken);
        at_ += taken;
        return bytes;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

#include "core/forward/PrivateKeyMatch.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint8_t kDerSequence = 0x30;
constexpr uint8_t kDerBitString = 0x03;
// Keys need no more length bytes than this: 3 bytes count to 16 MiB.
constexpr size_t kMostLengthBytes = 3;

// One DER element: its tag, its contents and what follows it.
struct DerElement {
    uint8_t tag = 0;
    std::string_view contents;
    std::string_view rest;
};

std::optional<DerElement> ReadDer(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto tag = static_cast<uint8_t>(bytes[0]);
    size_t length = static_cast<uint8_t>(bytes[1]);
    size_t start = 2;
    if (length >= 0x80) {
        // The long form: the low bits count the length's own bytes.
        const size_t lengthBytes = length & 0x7f;
        if (lengthBytes == 0 || lengthBytes > kMostLengthBytes || bytes.size() < 2 + lengthBytes)
            return std::nullopt;
        length = 0;
        for (size_t i = 0; i < lengthBytes; ++i)
            length = length << 8 | static_cast<uint8_t>(bytes[2 + i]);
        start += lengthBytes;
    }
    if (bytes.size() - start < length) return std::nullopt;
    return DerElement{tag, bytes.substr(start, length), bytes.substr(start + length)};
}

}  // namespace

std::optional<std::string_view> PublicKeyValue(std::string_view publicKeyInfo) {
    const std::optional<DerElement> info = ReadDer(publicKeyInfo);
    if (!info || info->tag != kDerSequence) return std::nullopt;
    const std::optional<DerElement> algorithm = ReadDer(info->contents);
    if (!algorithm || algorithm->tag != kDerSequence) return std::nullopt;
    const std::optional<DerElement> bits = ReadDer(algorithm->rest);
    if (!bits || bits->tag != kDerBitString || bits->contents.empty()) return std::nullopt;
    const std::string_view value = bits->contents.substr(1);  // after the count of unused bits
    const std::optional<DerElement> rsaKey = ReadDer(value);
    if (rsaKey && rsaKey->tag == kDerSequence && rsaKey->rest.empty()) return rsaKey->contents;
    return value;
}

bool PrivateKeyMatches(std::string_view publicKeyInfo, std::string_view privateKey) {
    const std::optional<std::string_view> value = PublicKeyValue(publicKeyInfo);
    // An empty value is in every key.
    return value && !value->empty() && privateKey.find(*value) != std::string_view::npos;
}

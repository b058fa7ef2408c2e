// The match of a client certificate's public key with the private key, over any DER bytes: the
// public value found lies within the bytes given; built from parts, an RSA or EC
// SubjectPublicKeyInfo (lengths in short and long form) gives back exactly the value it was
// built around; a key matches exactly when it holds that value, and an empty value matches
// nothing.
//
// Input: a byte that picks the test (even: the input's bytes as the public key info and as the
// key, split where the next two bytes say; odd: a key info built from parts), then for a built
// one a byte for RSA or EC and the lengths' form, and the value's bytes up to a byte that says
// how many, then the key's bytes, where 0xFF stands for the value itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzRequire.h"
#include "core/forward/PrivateKeyMatch.h"

namespace {

using namespace std::string_view_literals;

// A DER length in the short form, or the long one with 1-3 bytes as `form` says.
std::string DerLength(size_t length, uint8_t form) {
    const size_t lengthBytes = length > 0xffff ? 3 : length > 0xff ? 2 : length >= 0x80 ? 1 : 0;
    const size_t used = std::max<size_t>(lengthBytes, form % 4);
    if (used == 0) return std::string(1, static_cast<char>(length));
    std::string text(1, static_cast<char>(0x80 | used));
    for (size_t i = used; i-- > 0;) text.push_back(static_cast<char>(length >> (8 * i)));
    return text;
}

std::string Der(uint8_t tag, std::string_view contents, uint8_t form) {
    return std::string(1, static_cast<char>(tag)) + DerLength(contents.size(), form) +
           std::string(contents);
}

bool Within(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void CheckAnyBytes(FuzzInput& input) {
    const size_t split = size_t{input.Byte()} << 8 | input.Byte();
    const std::string_view rest = input.Bytes(4096);
    const std::string_view info = rest.substr(0, std::min(split, rest.size()));
    const std::string_view key = rest.substr(info.size());
    for (const std::string_view bytes : {rest, info}) {
        if (const std::optional<std::string_view> value = PublicKeyValue(bytes))
            FUZZ_REQUIRE(Within(*value, bytes));
    }
    const std::optional<std::string_view> value = PublicKeyValue(info);
    FUZZ_REQUIRE(PrivateKeyMatches(info, key) ==
                 (value && !value->empty() && key.find(*value) != std::string_view::npos));
}

void CheckBuilt(FuzzInput& input) {
    const uint8_t shape = input.Byte();
    const bool rsa = shape & 1;
    const uint8_t form = shape >> 1;
    std::string value(input.Bytes(input.Byte()));
    // An RSA key's value is a SEQUENCE of two INTEGERs; an EC point begins with its form
    // (2 or 3: compressed, 4: not).
    if (rsa) {
        value = Der(0x02, value, form) + Der(0x02, "\x01\x00\x01"sv, form >> 2);
    } else {
        value.insert(value.begin(), static_cast<char>(2 + shape % 3));
    }
    const std::string algorithm = Der(0x30,
                                      rsa ? "\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01\x05\x00"sv
                                          : "\x06\x07\x2a\x86\x48\xce\x3d\x02\x01"sv,
                                      form >> 4);
    const std::string keyValue = rsa ? Der(0x30, value, form >> 1) : value;
    const std::string info =
        Der(0x30, algorithm + Der(0x03, std::string(1, '\0') + keyValue, form >> 3), form);
    const std::optional<std::string_view> found = PublicKeyValue(info);
    FUZZ_REQUIRE(found && *found == value);

    std::string key;
    for (const char c : input.Bytes(4096)) {
        if (static_cast<uint8_t>(c) == 0xFF) {
            key += value;
        } else {
            key.push_back(c);
        }
    }
    FUZZ_REQUIRE(PrivateKeyMatches(info, key) == (key.find(value) != std::string::npos));
    FUZZ_REQUIRE(PrivateKeyMatches(info, "key:" + value + ":key"));
    FUZZ_REQUIRE(!PrivateKeyMatches(info, value.substr(1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.Byte() % 2 == 0) {
        CheckAnyBytes(input);
    } else {
        CheckBuilt(input);
    }
    return 0;
}

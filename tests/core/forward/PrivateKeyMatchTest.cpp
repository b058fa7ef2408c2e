/*
 * Builds small DER key infos by hand and checks that PublicKeyValue takes the public value out of
 * them, and that PrivateKeyMatches holds only when this value appears in the private key's bytes.
 * The key bytes are mostly filler, since the match looks for the value among them.
 */
#include "core/forward/PrivateKeyMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::literals;

// A SubjectPublicKeyInfo around `bitString` (its first byte the count of unused bits).
std::string KeyInfo(std::string_view algorithm, std::string_view bitString) {
    // Both lengths are written as one byte, which DER allows up to 127, so the inputs must stay
    // short. The 14-byte EC point below gives 15 bytes with the count, 17 as a bit string, 28 with
    // the algorithm and 30 in all.
    std::string bits = "\x03"s + static_cast<char>(bitString.size()) + std::string(bitString);
    std::string inner = std::string(algorithm) + bits;
    return "\x30"s + static_cast<char>(inner.size()) + inner;
}

constexpr std::string_view kEcAlgorithm = "\x30\x09\x06\x07\x2a\x86\x48\xce\x3d\x02\x01"sv;
constexpr std::string_view kRsaAlgorithm =
    "\x30\x0d\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01\x05\x00"sv;

TEST(PrivateKeyMatch, FindsAnEcPointOrAnRsaKeysNumbersInTheKey) {
    const std::string point = "\x04point-x-and-y";
    const std::string ecInfo = KeyInfo(kEcAlgorithm, "\x00"s + point);
    EXPECT_EQ(PublicKeyValue(ecInfo), point);
    EXPECT_TRUE(PrivateKeyMatches(ecInfo, "\x30\x77 private \xa1 " + point + " tail"));
    // Only the last byte differs, so a match on part of the point would show here.
    EXPECT_FALSE(PrivateKeyMatches(ecInfo, "\x30\x77 private \xa1 \x04point-x-and-z"));

    const std::string numbers = "\x02\x03mod\x02\x03\x01\x00\x01"s;
    const std::string rsaInfo =
        KeyInfo(kRsaAlgorithm, "\x00\x30"s + static_cast<char>(numbers.size()) + numbers);
    EXPECT_EQ(PublicKeyValue(rsaInfo), numbers);
    EXPECT_TRUE(PrivateKeyMatches(rsaInfo, "\x30\x40\x02\x01\x00" + numbers + "\x02\x01p"));
}

TEST(PrivateKeyMatch, BytesThatAreNoKeyInfoMatchNothing) {
    const std::string cases[] = {
        "",
        "\x30",
        "\x30\x84\x00\x00\x00\x10",  // a length of four bytes: no key is that long
        KeyInfo(kEcAlgorithm, "").substr(0, 8),
        KeyInfo(kEcAlgorithm, ""),       // no count of unused bits
        KeyInfo(kEcAlgorithm, "\x00"s),  // an empty value is in every key
        "\x31" + KeyInfo(kEcAlgorithm, "\x00\x04xy"s).substr(1),
    };
    for (const std::string& info : cases) {
        // The key ends in the last case's value, so only that case's wrong outer tag can keep it
        // from matching.
        EXPECT_FALSE(PrivateKeyMatches(info, "any key at all \x04xy"))
            << testing::PrintToString(info);
    }
}

}  // namespace

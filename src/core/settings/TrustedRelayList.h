#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The senders whose relay prefixes are believed, as dotted IPv4 addresses. It is stored as
// the addresses joined by commas. Only the canonical dotted form counts as an address (four
// decimal parts of 0 to 255 without leading zeros), so that membership is a comparison of
// whole strings against a sender's address text.
struct TrustedRelayParseResult;

class TrustedRelayList {
  public:
    TrustedRelayList() = default;

    // Reads the stored form; blanks around an entry are allowed, and an empty or blank text is
    // the empty list. An empty entry, as in "a,,b" or a trailing comma, is malformed.
    static TrustedRelayParseResult Parse(std::string_view text);

    // True for an address in canonical dotted form.
    static bool IsAddress(std::string_view text);

    const std::vector<std::string>& Addresses() const { return addresses_; }
    bool Contains(std::string_view address) const;

    // The stored form: the addresses joined by commas.
    std::string Format() const;

  private:
    std::vector<std::string> addresses_;
};

struct TrustedRelayParseResult {
    std::optional<TrustedRelayList> list;  // absent when an entry is malformed
    std::string malformed;                 // that entry, without its surrounding blanks
};

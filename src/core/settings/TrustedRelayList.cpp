/*
 * Parsing cuts entries off the front of the text one at a time and gives up at the first bad one,
 * so a caller gets either the whole list or none of it.
 */
#include "core/settings/TrustedRelayList.h"

#include <algorithm>

#include "core/net/Ipv4Address.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TrustedRelayParseResult TrustedRelayList::Parse(std::string_view text) {
    TrustedRelayParseResult result{TrustedRelayList(), ""};
    if (TrimBlanks(text).empty()) return result;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view entry = TrimBlanks(text.substr(0, comma));
        if (!IsAddress(entry)) return {std::nullopt, std::string(entry)};
        result.list->addresses_.emplace_back(entry);
        if (comma == std::string_view::npos) return result;
        text.remove_prefix(comma + 1);
    }
}

bool TrustedRelayList::IsAddress(std::string_view text) {
    const std::optional<Ipv4Bytes> address = ParseIpv4(text);
    // Formatting the parsed bytes back rejects any spelling other than the formatter's own, which
    // Contains relies on when it compares strings exactly.
    return address && FormatIpv4(*address) == text;
}

bool TrustedRelayList::Contains(std::string_view address) const {
    return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

std::string TrustedRelayList::Format() const {
    std::string text;
    for (const std::string& address : addresses_) {
        if (!text.empty()) text += ',';
        text += address;
    }
    return text;
}

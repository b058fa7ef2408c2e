#include "core/routers/RouterAddressOrder.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/net/Ipv4Address.h"
#include "core/net/Ipv6Address.h"

namespace {

// IPv4 first, then IPv6, then any other text; within the addresses, by number.
struct Place {
    int kind = 2;
    Ipv6Bytes number{};
};

Place PlaceOf(std::string_view text) {
    Place place;
    if (const std::optional<Ipv4Bytes> ipv4 = ParseIpv4(text)) {
        place.kind = 0;
        std::copy(ipv4->begin(), ipv4->end(), place.number.begin());
    } else if (const std::optional<Ipv6Bytes> ipv6 = ParseIpv6(std::string(text))) {
        place.kind = 1;
        place.number = *ipv6;
    }
    return place;
}

}  // namespace

bool RouterAddressBefore(std::string_view left, std::string_view right) {
    const Place leftPlace = PlaceOf(left);
    const Place rightPlace = PlaceOf(right);
    if (leftPlace.kind != rightPlace.kind) return leftPlace.kind < rightPlace.kind;
    // Leading zeros or case give one address two spellings; the text tells them apart.
    if (leftPlace.number != rightPlace.number) return leftPlace.number < rightPlace.number;
    return left < right;
}

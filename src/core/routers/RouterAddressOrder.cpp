#include "core/routers/RouterAddressOrder.h"

#include <optional>

#include "core/net/Ipv4Address.h"

bool RouterAddressBefore(std::string_view left, std::string_view right) {
    const std::optional<Ipv4Bytes> leftAddress = ParseIpv4(left);
    const std::optional<Ipv4Bytes> rightAddress = ParseIpv4(right);
    if (leftAddress.has_value() != rightAddress.has_value()) return leftAddress.has_value();
    // Leading zeros give one address two spellings; the text tells them apart.
    if (leftAddress && *leftAddress != *rightAddress) return *leftAddress < *rightAddress;
    return left < right;
}

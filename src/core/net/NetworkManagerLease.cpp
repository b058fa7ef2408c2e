#include "core/net/NetworkManagerLease.h"

#include <charconv>
#include <cstdint>

#include "core/net/AsctimeText.h"
#include "core/net/Ipv4Address.h"

namespace {

const std::string* OptionOf(const Dhcp4Options& options, const std::string& name) {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
}

// Plain decimal digits and nothing else: no sign, no blanks, no fraction.
std::optional<int64_t> ParseSeconds(const std::string* text) {
    // A missing option arrives as null. The first character is tested because from_chars would
    // accept a minus sign.
    if (!text || text->empty() || text->front() < '0' || text->front() > '9') {
        return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, value);
    // A number too large for 64 bits sets the error; "3600s" stops before the end. Both give
    // nothing.
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DhcpLease> LeaseFromDhcp4Options(const Dhcp4Options& options) {
    const std::string* server = OptionOf(options, "dhcp_server_identifier");
    const auto leaseTime = ParseSeconds(OptionOf(options, "dhcp_lease_time"));
    const auto expiry = ParseSeconds(OptionOf(options, "expiry"));
    if (!server || !ParseIpv4(*server) || !leaseTime || !expiry) return std::nullopt;
    // Both are at least 0, so taking one from the other cannot overflow.
    const std::chrono::sys_seconds expires{std::chrono::seconds(*expiry)};
    // An expiry of 10000 with a lease time of 3600 gives 6400.
    const std::chrono::sys_seconds obtained = expires - std::chrono::seconds(*leaseTime);
    if (!IsShowableTime(expires) || !IsShowableTime(obtained)) return std::nullopt;
    const std::string* address = OptionOf(options, "ip_address");
    // The address is optional and copied unchecked; it is empty when absent.
    return DhcpLease{address ? *address : std::string(), *server, obtained, expires};
}

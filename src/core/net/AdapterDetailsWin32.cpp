#include "core/net/AdapterDetails.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/net/AdapterAddressList.h"
#include "core/net/GrowingBuffer.h"
#include "core/net/IpHelperValues.h"
#include "core/text/WideText.h"

namespace {

constexpr const char* kNoAddress = "0.0.0.0";

// What GetAdaptersInfo tells of an adapter's lease; GetAdaptersAddresses does not tell the
// lease's times.
struct LeaseInfo {
    std::string adapterName;
    DWORD index = 0;
    bool dhcpEnabled = false;
    int64_t obtained = 0;
    int64_t expires = 0;
};

std::vector<LeaseInfo> ReadLeaseInfos() {
    std::vector<LeaseInfo> infos;
    const auto buffer = FillGrowingBuffer(sizeof(IP_ADAPTER_INFO), [](void* first, ULONG* bytes) {
        return GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(first), bytes);
    });
    if (!buffer || buffer->empty()) {
        return infos;
    }
    // The entries are linked by pointers into the buffer, so what is needed is copied out before
    // the buffer is freed on return.
    for (auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer->data()); info;
         info = info->Next) {
        infos.push_back({info->AdapterName, info->Index, info->DhcpEnabled != 0,
                         static_cast<int64_t>(info->LeaseObtained),
                         static_cast<int64_t>(info->LeaseExpires)});
    }
    return infos;
}

// Matches by adapter name first, and by interface index just when no name fits. The result points
// into infos, which must outlive it; null means no entry matched.
const LeaseInfo* FindLeaseInfo(const std::vector<LeaseInfo>& infos,
                               const IP_ADAPTER_ADDRESSES& adapter) {
    auto found = std::find_if(infos.begin(), infos.end(), [&](const LeaseInfo& info) {
        return info.adapterName == adapter.AdapterName;
    });
    if (found == infos.end()) {
        found = std::find_if(infos.begin(), infos.end(),
                             [&](const LeaseInfo& info) { return info.index == adapter.IfIndex; });
    }
    return found == infos.end() ? nullptr : &*found;
}

// The IPv4 addresses of one of the adapter's lists (gateways, DNS servers), in its order.
template <typename Entry>
std::vector<std::string> Ipv4Texts(const Entry* first) {
    std::vector<std::string> texts;
    for (const Entry* entry = first; entry; entry = entry->Next) {
        if (const auto address = Ipv4Of(entry->Address)) {
            texts.push_back(FormatIpv4(*address));
        }
    }
    return texts;
}

std::optional<std::string> FirstOf(const std::vector<std::string>& texts) {
    return texts.empty() ? std::nullopt : std::optional<std::string>(texts.front());
}

Adapter MakeAdapter(const IP_ADAPTER_ADDRESSES& adapter) {
    Adapter made{Utf8FromWide(adapter.Description ? adapter.Description : L""),
                 MacTextFromBytes(std::span<const uint8_t>(adapter.PhysicalAddress,
                                                           adapter.PhysicalAddressLength)),
                 kNoAddress, kNoAddress, static_cast<int>(adapter.IfIndex)};
    // Entries of other families are passed over, so an IPv6 address ahead of the IPv4 one does not
    // hide it; without an IPv4 entry both texts stay 0.0.0.0.
    for (auto* unicast = adapter.FirstUnicastAddress; unicast; unicast = unicast->Next) {
        if (const auto address = Ipv4Of(unicast->Address)) {
            made.ip = FormatIpv4(*address);
            made.mask = MaskFromPrefixLength(unicast->OnLinkPrefixLength);
            break;
        }
    }
    return made;
}

std::optional<DhcpLease> LeaseOf(const IP_ADAPTER_ADDRESSES& adapter, const std::string& address,
                                 const std::vector<LeaseInfo>& infos) {
    const LeaseInfo* info = FindLeaseInfo(infos, adapter);
    if (!info) {
        return std::nullopt;
    }
    // An adapter with no IPv4 DHCP server address gives nothing here, and LeaseFromAdapterInfo
    // then gives no lease.
    const auto server = Ipv4Of(adapter.Dhcpv4Server);
    return LeaseFromAdapterInfo(
        info->dhcpEnabled, address,
        server ? std::optional<std::string>(FormatIpv4(*server)) : std::nullopt, info->obtained,
        info->expires);
}

}  // namespace

std::vector<AdapterDetails> ReadAdapterDetails() {
    std::vector<AdapterDetails> adapters;
    // Gateways come only when asked for; without that flag FirstGatewayAddress would have nothing
    // to show.
    const auto list = AdapterAddressList::Read(GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST |
                                               GAA_FLAG_SKIP_MULTICAST);
    if (!list) {
        return adapters;
    }
    const std::vector<LeaseInfo> infos = ReadLeaseInfos();
    for (auto* adapter = list->First(); adapter; adapter = adapter->Next) {
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) {
            continue;
        }
        AdapterDetails details{MakeAdapter(*adapter),
                               FirstOf(Ipv4Texts(adapter->FirstGatewayAddress)), std::nullopt,
                               Ipv4Texts(adapter->FirstDnsServerAddress)};
        // Set after the rest because the lease carries the IPv4 address MakeAdapter chose.
        details.lease = LeaseOf(*adapter, details.adapter.ip, infos);
        adapters.push_back(std::move(details));
    }
    return adapters;
}

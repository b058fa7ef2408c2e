#include "core/net/AdapterAddressList.h"

#include <cstring>
#include <utility>

#include "core/net/GrowingBuffer.h"

namespace {

// The size the call's documentation advises starting with.
constexpr ULONG kFirstTryBytes = 15 * 1024;

}  // namespace

std::optional<AdapterAddressList> AdapterAddressList::Read(ULONG flags) {
    auto buffer = FillGrowingBuffer(kFirstTryBytes, [flags](void* first, ULONG* bytes) {
        return GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                    static_cast<IP_ADAPTER_ADDRESSES*>(first), bytes);
    });
    if (!buffer) {
        return std::nullopt;
    }
    AdapterAddressList list;
    // Moving the vector keeps its storage in place, so the pointers inside the list stay valid;
    // copying would leave them aimed at the old buffer.
    list.buffer_ = std::move(*buffer);
    return list;
}

const IP_ADAPTER_ADDRESSES* AdapterAddressList::First() const {
    return buffer_.empty() ? nullptr
                           : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer_.data());
}

std::optional<Ipv4Bytes> Ipv4Of(const SOCKET_ADDRESS& address) {
    // The length is checked too, so the cast below does not read past a short address.
    if (!address.lpSockaddr || address.lpSockaddr->sa_family != AF_INET ||
        address.iSockaddrLength < static_cast<INT>(sizeof(sockaddr_in))) {
        return std::nullopt;
    }
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address.lpSockaddr);
    Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &ipv4->sin_addr, bytes.size());
    return bytes;
}

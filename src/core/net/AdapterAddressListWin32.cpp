#include "net/AdapterAddressList.h"

#include <cstring>

namespace {

// The size Microsoft advises to start with; adapters added between the calls may ask for more.
constexpr ULONG kFirstTryBytes = 15 * 1024;
constexpr int kTries = 4;

}  // namespace

std::optional<AdapterAddressList> AdapterAddressList::Read(ULONG flags) {
    AdapterAddressList list;
    ULONG bytes = kFirstTryBytes;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        list.buffer_.assign((bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
        auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(list.buffer_.data());
        const ULONG result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, first, &bytes);
        if (result == ERROR_SUCCESS) {
            return list;
        }
        if (result == ERROR_NO_DATA) {
            list.buffer_.clear();
            return list;
        }
        if (result != ERROR_BUFFER_OVERFLOW) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

const IP_ADAPTER_ADDRESSES* AdapterAddressList::First() const {
    return buffer_.empty() ? nullptr
                           : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer_.data());
}

std::optional<Ipv4Bytes> Ipv4Of(const SOCKET_ADDRESS& address) {
    if (!address.lpSockaddr || address.lpSockaddr->sa_family != AF_INET ||
        address.iSockaddrLength < static_cast<INT>(sizeof(sockaddr_in))) {
        return std::nullopt;
    }
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address.lpSockaddr);
    Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &ipv4->sin_addr, bytes.size());
    return bytes;
}

#pragma once

#ifdef _WIN32

// The socket headers go first: the IP Helper's need their types.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/net/Ipv4Address.h"

// This machine's adapters as GetAdaptersAddresses lists them, kept in the one buffer the
// list's entries point into.
class AdapterAddressList {
  public:
    // The list asked for with the call's GAA_FLAG_* `flags`; nothing when the system does not
    // give it.
    static std::optional<AdapterAddressList> Read(ULONG flags);

    // The first adapter; null when there is none.
    const IP_ADAPTER_ADDRESSES* First() const;

  private:
    std::vector<uint64_t> buffer_;  // aligned for the list's structures
};

// The address an entry of the list holds when it is IPv4; nothing for another family.
std::optional<Ipv4Bytes> Ipv4Of(const SOCKET_ADDRESS& address);

#endif

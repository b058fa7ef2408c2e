#include "core/net/TcpState.h"

#include <array>

namespace {

// Indexed by the kernel's state number (include/net/tcp_states.h).
constexpr std::array<int, 13> kFromLinux = {
    0,   // unused
    5,   // ESTABLISHED
    3,   // SYN_SENT
    4,   // SYN_RECV
    6,   // FIN_WAIT1
    7,   // FIN_WAIT2
    11,  // TIME_WAIT
    1,   // CLOSE
    8,   // CLOSE_WAIT
    10,  // LAST_ACK
    2,   // LISTEN
    9,   // CLOSING
    4,   // NEW_SYN_RECV: a connection request not yet accepted
};

// Indexed by the page's state number.
constexpr std::array<std::string_view, 13> kKeys = {
    "NS_UNKNOWN",     "NS_CLOSED",    "NS_LISTEN",     "NS_SYS_SENT",   "NS_SYS_RCVD",
    "NS_ESTABLISHED", "NS_FIN_WAIT1", "NS_FIN_WAIT2",  "NS_CLOSE_WAIT", "NS_CLOSEING",
    "NS_LAST_ACK",    "NS_TIME_WAIT", "NS_DELETE_TCB",
};

}  // namespace

int TcpStateFromLinux(int linuxState) {
    if (linuxState < 0 || linuxState >= static_cast<int>(kFromLinux.size())) {
        return 0;
    }
    return kFromLinux[linuxState];
}

std::string_view TcpStateKey(int state) {
    if (state < 0 || state >= static_cast<int>(kKeys.size())) {
        return kKeys[0];
    }
    return kKeys[state];
}

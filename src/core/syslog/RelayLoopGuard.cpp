/*
 * Works out ahead of time whether the relay target is this monitor's own socket, so that the test
 * made per datagram only reads a flag. The setters may come in either order and be repeated, as
 * both recompute the flag from the stored values.
 */
#include "core/syslog/RelayLoopGuard.h"

#include <algorithm>

namespace {

// A socket bound on all addresses also answers on 0.0.0.0 and on the whole of 127.0.0.0/8.
bool ReachesEveryLocalSocket(uint32_t address) {
    return address == 0 || (address >> 24) == 127;
}

}  // namespace

void RelayLoopGuard::SetTarget(uint32_t address, uint16_t port) {
    targetAddress_ = address;
    targetPort_ = port;
    UpdateOwnTarget();
}

void RelayLoopGuard::SetOwnSocket(uint16_t port, std::vector<uint32_t> localAddresses) {
    ownPort_ = port;
    localAddresses_ = std::move(localAddresses);
    UpdateOwnTarget();
}

void RelayLoopGuard::UpdateOwnTarget() {
    const bool local = ReachesEveryLocalSocket(targetAddress_) ||
                       std::find(localAddresses_.begin(), localAddresses_.end(), targetAddress_) !=
                           localAddresses_.end();
    // Port 0 stands for a closed socket, so it must not match a target whose port is still 0.
    targetIsOwnSocket_ = ownPort_ != 0 && targetPort_ == ownPort_ && local;
}

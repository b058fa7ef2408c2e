/*
 * Picks the list for a category; the const overload borrows the other one's switch, which only
 * returns a reference.
 */
#include "core/store/RouterRecord.h"

LogList& RouterRecord::List(LogCategory category) {
    switch (category) {
        case LogCategory::Firewall:
            return firewallLog;
        case LogCategory::Vpn:
            return vpnLog;
        case LogCategory::UserAccess:
            return userAccessLog;
        case LogCategory::Call:
            return callLog;
        case LogCategory::Wan:
            // Shares the return below with any value outside the enumerators.
            break;
    }
    return wanLog;
}

const LogList& RouterRecord::List(LogCategory category) const {
    return const_cast<RouterRecord*>(this)->List(category);
}

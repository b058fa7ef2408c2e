/*
 * Counts open connections in total and per address, so each admitted one needs exactly one Leave.
 */
#include "core/syslog/StreamAdmission.h"

bool StreamAdmission::Admit(const std::string& address) {
    size_t& mine = fromAddress[address];
    if (open >= most || mine >= kPerAddress) {
        // The look-up above made this entry; refused addresses must not pile up.
        if (mine == 0) fromAddress.erase(address);
        ++refused;
        return false;
    }
    ++mine;
    ++open;
    return true;
}

void StreamAdmission::Leave(const std::string& address) {
    const auto found = fromAddress.find(address);
    if (found == fromAddress.end()) return;
    --open;
    if (--found->second == 0) fromAddress.erase(found);
}

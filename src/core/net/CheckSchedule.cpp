/*
 * Keeps a list of responding addresses, capped and newest first, and a fast or slow flag, and
 * turns outside events into changes of the two. A response lists its sender, with MakeRoom
 * evicting an entry if the list is full, and ends the fast state. A new router ends that state
 * too, and a port change restores it; neither touches the list.
 */
#include "core/net/CheckSchedule.h"

#include <algorithm>
#include <iterator>

std::chrono::milliseconds CheckSchedule::BroadcastPeriod() const {
    return fastCheck ? kFastBroadcastPeriod : kSlowBroadcastPeriod;
}

bool CheckSchedule::OnResponse(const std::string& sender, const KnownToStore& known) {
    if (sender.empty()) {
        return false;
    }
    const bool listed = std::find(responders.begin(), responders.end(), sender) != responders.end();
    // A sender already listed keeps its place, so the order is that of first answers. MakeRoom may
    // erase an entry, so it runs only for a new sender.
    if (!listed && MakeRoom(known)) {
        responders.insert(responders.begin(), sender);
    }
    fastCheck = false;
    return true;
}

bool CheckSchedule::MakeRoom(const KnownToStore& known) {
    if (responders.size() < kMaxResponders) return true;
    const auto unknown = std::find_if(responders.rbegin(), responders.rend(),
                                      [&](const std::string& a) { return !known || !known(a); });
    if (unknown == responders.rend()) return false;
    // base() of a reverse iterator points one element past the one it names, hence the extra step
    // before erasing.
    responders.erase(std::next(unknown).base());
    return true;
}

bool CheckSchedule::OnRouterAdded() {
    const bool wasFast = fastCheck;
    fastCheck = false;
    return wasFast;
}

void CheckSchedule::OnPortChanged() {
    fastCheck = true;
}

std::vector<std::string> CheckSchedule::RequestTargets(
    const std::function<bool(const std::string&)>& reachedDirectly) const {
    std::vector<std::string> targets;
    std::copy_if(responders.begin(), responders.end(), std::back_inserter(targets),
                 reachedDirectly);
    return targets;
}

#include "net/CheckSchedule.h"

#include <algorithm>
#include <iterator>

std::chrono::milliseconds CheckSchedule::BroadcastPeriod() const {
    return fastCheck ? kFastBroadcastPeriod : kSlowBroadcastPeriod;
}

bool CheckSchedule::OnResponse(const std::string& sender) {
    if (sender.empty()) {
        return false;
    }
    if (std::find(responders.begin(), responders.end(), sender) == responders.end()) {
        responders.insert(responders.begin(), sender);
    }
    fastCheck = false;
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

#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The main window's side of the check exchange, without clocks or sockets: the routers that
// answered a check broadcast, whether the broadcast runs fast or slow, and who gets a check
// request on each request tick. The owner runs the two timers and the socket and calls in
// here when something happens.
//
// The broadcast runs once a second while no router is known, so that a router switched on
// after the monitor is found quickly; once any router has been heard of, once a minute is
// enough.
class CheckSchedule {
  public:
    // Whether the store has heard syslog from an address.
    using KnownToStore = std::function<bool(const std::string&)>;

    // Most responders kept: as many as the store has router slots. Any LAN host can answer,
    // so the list must not grow with what the network sends.
    static constexpr size_t kMaxResponders = 255;

    // Period of the per-router check requests.
    static constexpr std::chrono::milliseconds kRequestPeriod{10000};
    // Periods of the check broadcast.
    static constexpr std::chrono::milliseconds kFastBroadcastPeriod{1000};
    static constexpr std::chrono::milliseconds kSlowBroadcastPeriod{60000};

    // Starts fast: the owner sends the first broadcast and starts both timers.
    CheckSchedule() = default;

    bool FastCheck() const { return fastCheck; }

    // The period the broadcast timer must run with in the current state.
    std::chrono::milliseconds BroadcastPeriod() const;

    // Addresses that answered a broadcast, the newest first; each is listed once.
    const std::vector<std::string>& Responders() const { return responders; }

    // A check response from `sender`. Returns false, changing nothing, when `sender` is empty
    // (the response was already handled). Otherwise the schedule is slow and the owner restarts
    // the broadcast timer with BroadcastPeriod(), also when it was slow already.
    //
    // A full list makes room by dropping its oldest address that `known` does not know (a
    // host that answered but never sent syslog gets no requests anyway); when every listed
    // address is known, the new one is not listed. Without `known`, no address is known.
    bool OnResponse(const std::string& sender, const KnownToStore& known = {});

    // A router appeared in the store. Returns true when this ended the fast state; only then
    // does the owner set the broadcast timer to BroadcastPeriod().
    bool OnRouterAdded();

    // The syslog port changed, so the routers we knew may no longer reach us: back to fast.
    // The owner sends a broadcast at once and sets the broadcast timer to BroadcastPeriod().
    void OnPortChanged();

    // The responders to send a check request to on this tick, newest first: those for which
    // `reachedDirectly` holds, that is, routers the store has heard from and whose syslog did
    // not come through a relay. A relayed router is not on our LAN segment, so asking it
    // would be pointless.
    std::vector<std::string> RequestTargets(
        const std::function<bool(const std::string&)>& reachedDirectly) const;

  private:
    bool MakeRoom(const KnownToStore& known);

    std::vector<std::string> responders;
    bool fastCheck = true;
};

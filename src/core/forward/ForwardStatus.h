#pragma once

#include <cstdint>
#include <string>

// Where forwarding stands, for the listening line.
struct ForwardStatus {
    enum class State {
        Off,         // not configured, or stopped
        Refused,     // configured with a value that is wrong, or no spool: `reason` says why
        Connecting,  // looking the server up, connecting or shaking hands
        Sending,     // connected (for UDP: the server's address is known)
        Retrying,    // the last try failed for `reason`; the next is `retryInSeconds` away
    };
    State state = State::Off;
    std::string target;     // "host:port"
    std::string transport;  // "UDP", "TCP" or "TLS"
    std::string reason;     // UTF-8
    int retryInSeconds = 0;
    uint64_t waiting = 0;  // lines in the spool not yet delivered
    uint64_t dropped = 0;  // lines lost to a full spool or a busy hand-over, this run

    bool operator==(const ForwardStatus&) const = default;
};

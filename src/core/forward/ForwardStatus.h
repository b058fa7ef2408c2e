#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    uint64_t waiting = 0;         // lines in the spool not yet delivered
    uint64_t dropped = 0;         // lines lost to a full spool or a busy hand-over, this run
    uint64_t unwritten = 0;       // lines the disk refused to take into the spool, this run
    std::string unwrittenReason;  // the disk's last word on it, UTF-8
    // Names in the spool's folder that are no regular files, left alone.
    std::vector<std::string> notRegularFiles;
    std::string spoolSetAsideAs;  // where a damaged spool went at the start; empty: none did
    uint64_t lostToDamage = 0;    // the lines that waited in it
    std::string openKeyFile;      // the client key's file when others may use it; still used

    bool operator==(const ForwardStatus&) const = default;
};

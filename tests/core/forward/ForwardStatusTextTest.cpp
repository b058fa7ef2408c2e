/*
 * Compares the status line made from a ForwardStatus and the English language table with the full
 * text expected for five combinations of state and counts.
 */
#include <gtest/gtest.h>

#include "forward/ForwardStatusText.h"
#include "text/LanguageTable.h"

namespace {

using State = ForwardStatus::State;

// Fills target, reason and retry time whatever the state, so the expected texts also prove which
// fields a state leaves out.
ForwardStatus Status(State state, uint64_t waiting = 0, uint64_t dropped = 0) {
    ForwardStatus status;
    status.state = state;
    status.target = "logs.example.net:6514";
    status.transport = "TLS";
    status.reason = "Connection refused";
    status.retryInSeconds = 8;
    status.waiting = waiting;
    status.dropped = dropped;
    return status;
}

TEST(ForwardStatusText, SaysWhereForwardingStandsAndWhatWaitsOrWasLost) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    // Off stays empty even with 5 waiting and 2 dropped, and a count of zero adds no part to the
    // line.
    const std::pair<ForwardStatus, const char*> cases[] = {
        {Status(State::Off, 5, 2), ""},
        {Status(State::Sending), "Forwarding to logs.example.net:6514 over TLS"},
        {Status(State::Connecting, 3),
         "Forwarding to logs.example.net:6514 over TLS: connecting \xc2\xb7 3 lines wait in the "
         "spool"},
        {Status(State::Retrying, 120, 7),
         "Forwarding to logs.example.net:6514 over TLS: Connection refused; next try in 8 s "
         "\xc2\xb7 120 lines wait in the spool \xc2\xb7 7 lines dropped from the full spool"},
        {Status(State::Refused), "Forwarding off: Connection refused"},
    };
    for (const auto& [status, text] : cases) {
        // The cast is there because a scoped enum cannot be streamed.
        EXPECT_EQ(ForwardStatusText(status, language), text) << static_cast<int>(status.state);
    }
}

}  // namespace

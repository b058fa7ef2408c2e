/*
 * Compares the whole status sentence, built with the English language table, with the text
 * expected for a given ForwardStatus. Status() supplies one fixed target, transport, reason and
 * retry time, and the tests vary the state, the counts and the troubles. The sentence starts with
 * the state, and further clauses follow it, joined by a middle dot in UTF-8.
 */
#include <gtest/gtest.h>

#include "core/forward/ForwardStatusText.h"
#include "core/text/LanguageTable.h"

namespace {

using State = ForwardStatus::State;

// The reason and the retry time are set whatever the state, so the expected texts also show who
// leaves them out: Sending and Connecting use neither, Refused only the reason, Retrying both.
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
    // Off gives an empty text even with 5 lines waiting and 2 dropped. In the other states a count
    // of zero adds no clause, so Sending with 0 and 0 ends after the transport.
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
        EXPECT_EQ(ForwardStatusText(status, language), text) << static_cast<int>(status.state);
    }
}

// What is wrong with the spool or the key is said with its own reason, not as a full spool.
TEST(ForwardStatusText, NamesTheSpoolsTroublesAndAKeyOthersMayUse) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    // Nothing waits, so that clause is missing, and the 2 dropped lines stay apart from the 40
    // that could not be written.
    ForwardStatus status = Status(State::Sending, 0, 2);
    status.unwritten = 40;
    status.unwrittenReason = "No space left on device";
    status.spoolSetAsideAs = "/home/u/.local/state/Halvane/forward-spool.damaged-20261231T182455Z";
    status.lostToDamage = 15;
    status.notRegularFiles = {"0000000000000000.spool", "notes"};
    status.openKeyFile = "/etc/monitor/site1.key";
    EXPECT_EQ(ForwardStatusText(status, language),
              "Forwarding to logs.example.net:6514 over TLS \xc2\xb7 2 lines dropped from the full "
              "spool \xc2\xb7 40 lines could not be written to the spool (No space left on "
              "device) \xc2\xb7 the damaged spool was set aside as "
              "/home/u/.local/state/Halvane/forward-spool.damaged-20261231T182455Z; 15 lines that "
              "waited in it are lost \xc2\xb7 left alone in the spool folder, not regular files: "
              "0000000000000000.spool, notes \xc2\xb7 others may use the key file "
              "/etc/monitor/site1.key: it should be for its owner only");
    // A spool set aside with nothing in it still says where it went.
    ForwardStatus empty = Status(State::Connecting);
    // lostToDamage keeps its default here, and the text still says 0 lines: the path, not the
    // count, brings the clause in.
    empty.spoolSetAsideAs = "/s.damaged-x";
    EXPECT_EQ(ForwardStatusText(empty, language),
              "Forwarding to logs.example.net:6514 over TLS: connecting \xc2\xb7 the damaged spool "
              "was set aside as /s.damaged-x; 0 lines that waited in it are lost");
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/listening/ListeningLineText.h"
#include "core/text/LanguageTable.h"

namespace {

const LanguageTable& English() {
    static const LanguageTable table = LanguageTable::FromEnglishFile();
    return table;
}

ListeningState Listening() {
    ListeningState state;
    state.port = 5514;
    state.result = ListenResult::Opened;
    return state;
}

struct Case {
    const char* name;
    ListeningState state;
    std::string line;
};

// Each part on its own after the port, and the port that cannot be listened on with why and
// what to do.
TEST(ListeningLineText, EachPartSaysItsOwn) {
    std::vector<Case> cases;
    cases.push_back({"listening", Listening(), "Listening on UDP port 5514"});
    ListeningState s = Listening();
    s.result = ListenResult::PermissionDenied;
    cases.push_back({"low port", s,
                     "Cannot listen on UDP port 5514: permission denied: choose a port of 1024 "
                     "or more in Setup, or give the monitor the right to bind low ports (see "
                     "README)"});
    s.result = ListenResult::PortInUse;
    cases.push_back({"busy", s,
                     "Cannot listen on UDP port 5514: the port is in use: choose another port "
                     "in Setup, or end the program that holds it"});
    s.result = ListenResult::InvalidPort;
    cases.push_back({"no port", s,
                     "Cannot listen on UDP port 5514: not a valid port number: choose a port "
                     "from 1 to 65535 in Setup"});
    s.result = ListenResult::Failed;
    cases.push_back({"failed otherwise", s, "Cannot listen on UDP port 5514"});
    s = Listening();
    s.settingsProblem = "the settings file cannot be read";
    cases.push_back(
        {"settings", s, "Listening on UDP port 5514 \u00b7 the settings file cannot be read"});
    s = Listening();
    s.lostWhileBusy = 7;
    cases.push_back({"busy loss", s,
                     "Listening on UDP port 5514 \u00b7 7 datagrams lost while the monitor was "
                     "busy"});
    s = Listening();
    s.oversized = 2;
    s.longestLine = 1500;
    cases.push_back(
        {"oversized", s, "Listening on UDP port 5514 \u00b7 2 datagrams over 1500 bytes dropped"});
    s = Listening();
    s.beyondTable = 9;
    s.tableSlots = 255;
    cases.push_back({"table full", s,
                     "Listening on UDP port 5514 \u00b7 9 lines dropped: the table holds 255 "
                     "routers"});
    s = Listening();
    s.removedEarly = 40;
    cases.push_back({"budget", s,
                     "Listening on UDP port 5514 \u00b7 40 old lines removed early to stay "
                     "within the memory budget"});
    s = Listening();
    s.forwarding = "Forwarding to logs:514 over TCP";
    cases.push_back(
        {"forwarding", s, "Listening on UDP port 5514 \u00b7 Forwarding to logs:514 over TCP"});
    for (const Case& c : cases) EXPECT_EQ(ListeningLineText(c.state, English()), c.line) << c.name;
}

struct HistoryCase {
    const char* name;
    HistoryNote note;
    std::string said;  // after the port
};

// History says nothing while it writes without a loss or is off by choice; a pause, a failure,
// a database set aside and a full hand-over each say what happened, with the system's reason.
TEST(ListeningLineText, HistorySaysWhyItDoesNotWriteAndWhatWasLost) {
    using State = HistoryNote::State;
    const std::string db = "/s/Halvane/history.sqlite3";
    const auto note = [&db](State state, std::string reason = {}, uint64_t notHandedOver = 0,
                            uint64_t notKept = 0, std::string setAside = {}) {
        return HistoryNote{state,   std::move(reason),   notHandedOver,
                           notKept, std::move(setAside), db};
    };
    const std::vector<HistoryCase> cases = {
        {"off", note(State::Off), ""},
        {"writing", note(State::Writing), ""},
        {"disk full", note(State::PausedDiskFull, "No space left on device", 0, 12),
         " \u00b7 History paused: No space left on device; 12 lines not kept, writing goes on "
         "when there is room"},
        {"failed", note(State::Failed, "Permission denied"),
         " \u00b7 History off: Permission denied"},
        {"write errors", note(State::Writing, {}, 0, 3),
         " \u00b7 3 lines could not be kept in the history"},
        {"set aside and hand-over full",
         note(State::Writing, {}, 5, 0, db + ".damaged-20261231T210000Z"),
         " \u00b7 the history /s/Halvane/history.sqlite3 could not be read: it was set aside as "
         "/s/Halvane/history.sqlite3.damaged-20261231T210000Z and a new one started \u00b7 5 "
         "lines could not be handed to the history"},
    };
    for (const HistoryCase& c : cases) {
        ListeningState s = Listening();
        s.forwarding = "F";
        s.history = c.note;
        EXPECT_EQ(ListeningLineText(s, English()), "Listening on UDP port 5514 \u00b7 F" + c.said)
            << c.name;
    }
}

// Everything at once keeps one order: the settings, the losses on the way in, the socket's
// own notes, the store's, forwarding last.
TEST(ListeningLineText, AllPartsInTheirOrder) {
    ListeningState s = Listening();
    s.settingsProblem = "S";
    s.lostWhileBusy = 1;
    s.oversized = 2;
    s.longestLine = 1500;
    s.socketNotes = {"N1", "", "N2"};
    s.beyondTable = 3;
    s.tableSlots = 255;
    s.removedEarly = 4;
    s.forwarding = "F";
    EXPECT_EQ(ListeningLineText(s, English()),
              "Listening on UDP port 5514 \u00b7 S \u00b7 1 datagrams lost while the monitor was "
              "busy \u00b7 2 datagrams over 1500 bytes dropped \u00b7 N1 \u00b7 N2 \u00b7 3 lines "
              "dropped: the table holds 255 routers \u00b7 4 old lines removed early to stay "
              "within the memory budget \u00b7 F");
}

}  // namespace

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/listening/HistoryNote.h"
#include "core/listening/ListenResult.h"

// What the line under the log pages tells: where the monitor listens, what of the settings it
// could not use, and everything that did not make it. Parts that another part of the monitor
// words itself come as UTF-8 texts; an empty text or a count of 0 is left out.
struct ListeningState {
    int port = 0;
    ListenResult result = ListenResult::Failed;
    // Where the syslog stream listeners listen, or why one cannot; what they refused or cut.
    std::string streamsWhere;
    std::string streamLosses;
    std::string settingsProblem;
    uint64_t lostWhileBusy = 0;
    uint64_t oversized = 0;
    size_t longestLine = 0;
    // The syslog socket's own notes: shedding, lines not relayed, a relay loop.
    std::vector<std::string> socketNotes;
    uint64_t beyondTable = 0;
    int tableSlots = 0;
    uint64_t removedEarly = 0;
    std::string forwarding;
    HistoryNote history;
    std::string rulePrograms;  // what went wrong with the rules' programs
};

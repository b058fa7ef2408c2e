#include "core/settings/SettingsChange.h"

#include <tuple>

namespace {

auto RelayValues(const SettingsValues& s) {
    return std::tie(s.relay, s.relayIP, s.relayPort);
}

auto ForwardValues(const SettingsValues& s) {
    return std::tie(s.forward, s.forwardHost, s.forwardPort, s.forwardTransport, s.forwardFormat,
                    s.forwardCaFile, s.forwardCertFile, s.forwardKeyFile, s.forwardSpoolMB);
}

auto StreamValues(const SettingsValues& s) {
    return std::tie(s.tcpPort, s.tlsPort, s.tlsCertFile, s.tlsKeyFile, s.tlsCaFile,
                    s.maxConnections);
}

auto HistoryValues(const SettingsValues& s) {
    return std::tie(s.history, s.historyDays, s.historyMB);
}

}  // namespace

SettingsChange SettingsChange::Between(const SettingsValues& before, const SettingsValues& after) {
    SettingsChange change;
    change.port = before.port != after.port;
    change.maxMessages = before.maxMessages != after.maxMessages;
    change.memoryBudget = before.memoryBudgetMB != after.memoryBudgetMB;
    change.relay = RelayValues(before) != RelayValues(after);
    change.trustedRelays = before.trustedRelays != after.trustedRelays;
    change.forwarding = ForwardValues(before) != ForwardValues(after);
    change.streams = StreamValues(before) != StreamValues(after);
    change.silenceFactor = before.silenceFactor != after.silenceFactor;
    change.logColumns = before.logColumns != after.logColumns;
    change.rules = before.rules != after.rules;
    change.history = HistoryValues(before) != HistoryValues(after);
    return change;
}

SettingsChange SettingsChange::Everything() {
    return {true, true, true, true, true, true, true, true, true, true, true};
}

#pragma once

#include <QThread>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/forward/ForwardBatch.h"
#include "core/forward/ForwardConfig.h"
#include "core/forward/ForwardHandover.h"
#include "core/forward/ForwardStatus.h"

class ForwardSender;
class LanguageTable;
class SettingsStore;

// Forwarding to a central syslog server, as the GUI thread sees it: accepted lines are
// gathered here and handed to the forwarding thread in batches, which spools and sends them
// (ForwardSender). Nothing here waits on the disk or the network.
class SyslogForwarder {
  public:
    explicit SyslogForwarder(const LanguageTable& language);
    ~SyslogForwarder();
    SyslogForwarder(const SyslogForwarder&) = delete;
    SyslogForwarder& operator=(const SyslogForwarder&) = delete;

    // Forwards as the settings say, with the spool in the default folder; a wrong value keeps
    // forwarding off and the listening line says why. Settings that give what already runs
    // change nothing.
    void Apply(const SettingsStore& settings);

    // Forwards as `config` says from now on, with the spool in `spoolFolder`; a config that is
    // not enabled stops forwarding. Lines not yet delivered stay in the spool either way.
    void Configure(const ForwardConfig& config, const std::string& spoolFolder);
    // Forwarding stays off, and the listening line says why.
    void Refuse(const std::string& reason);
    bool Enabled() const { return enabled; }

    // One accepted line: its bytes after any relay prefix, the router's address and when it
    // arrived. Kept until Flush.
    void Add(std::string_view line, std::string_view address, int64_t receivedMs) {
        gathered.Add(line, address, receivedMs);
    }
    // Hands the lines added since the last call to the forwarding thread.
    void Flush();

    ForwardStatus Status() const;

    // Where the spool lives unless told otherwise: the user's state folder.
    static std::string DefaultSpoolFolder();

  private:
    const LanguageTable& language;
    ForwardSettingsCheck applied;  // what Apply last put into effect
    ForwardHandover handover;
    ForwardBatch gathered;
    QThread thread;
    ForwardSender* sender;  // lives on `thread`
    bool enabled = false;
};

/*
 * Runs the forwarding thread on behalf of the GUI thread. Changes of settings cross over as calls
 * that are waited for; lines cross through the shared handover, followed by a queued call that is
 * not.
 */
#include "gui/forward/SyslogForwarder.h"

#include "core/forward/ForwardProblemText.h"
#include "core/settings/ConfigFiles.h"
#include "gui/forward/ForwardSender.h"

SyslogForwarder::SyslogForwarder(const LanguageTable& language)
    : language(language), sender(new ForwardSender(handover, language)) {
    thread.setObjectName("forwarding");
    // The sender's timers are its children, so they move with it and fire on that thread.
    sender->moveToThread(&thread);
    thread.start();
}

SyslogForwarder::~SyslogForwarder() {
    // Stop needs the thread's event loop still running, so it comes before quit.
    sender->RunAndWait([this] { sender->Stop(); });
    thread.quit();
    thread.wait();
    // Deleted once its thread has ended, never by that thread on its way out.
    delete sender;
}

void SyslogForwarder::Apply(const SettingsStore& settings) {
    ForwardSettingsCheck check = CheckForwardSettings(settings);
    if (check.config == applied.config && check.problem == applied.problem) return;
    applied = check;
    if (check.problem) return Refuse(ForwardProblemText(*check.problem, language));
    Configure(*check.config, DefaultSpoolFolder());
}

void SyslogForwarder::Configure(const ForwardConfig& config, const std::string& spoolFolder) {
    enabled = config.enabled;
    sender->RunAndWait([&] {
        if (config.enabled) {
            sender->Start(config, spoolFolder);
        } else {
            sender->Stop();
        }
    });
}

void SyslogForwarder::Refuse(const std::string& reason) {
    enabled = false;
    sender->RunAndWait([&] { sender->Refuse(reason); });
}

void SyslogForwarder::Flush() {
    if (gathered.Empty()) return;
    // TakeLines is called by name, so renaming it would fail only at run time.
    if (handover.Push(gathered))
        QMetaObject::invokeMethod(sender, "TakeLines", Qt::QueuedConnection);
}

ForwardStatus SyslogForwarder::Status() const {
    return sender->Status();
}

std::string SyslogForwarder::DefaultSpoolFolder() {
    const std::string state = ConfigFiles::StateHome();
    // Without a state folder the result is empty, not a path at the file system's root.
    return state.empty() ? "" : state + "/Halvane/forward-spool";
}

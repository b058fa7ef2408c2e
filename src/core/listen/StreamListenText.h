#pragma once

#include <string>

#include "core/listen/StreamListenConfig.h"

class LanguageTable;

// A UTF-8 sentence for the user that names the listener value by the label of its field in
// Setup, followed by its name in the settings file, and says what is wrong with it, e.g.
// `TLS port (TlsPort) "514" is the TCP port too: TCP and TLS need ports of their own.` The
// TLS files' problems are worded as forwarding's.
std::string StreamListenProblemText(const StreamListenProblem& problem,
                                    const LanguageTable& language);

// The listening line's words on a listener that the settings ask for but keep off, e.g.
// `Syslog over TLS off: no certificate and key are set`; empty when each listener listens or
// its port is 0.
std::string StreamListenOffText(const StreamListenCheck& check, const LanguageTable& language);

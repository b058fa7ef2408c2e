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

// The listening line's words on a listener that a setting keeps off, e.g. `Syslog over TCP
// off: TCP port (TcpPort) "-1" is not a port number (1-65535), nor 0 for off.`; empty when
// none does (TLS waiting for its certificate and key is no problem).
std::string StreamListenOffText(const StreamListenCheck& check, const LanguageTable& language);

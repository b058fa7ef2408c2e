#pragma once

#include <string>

#include "core/listen/StreamListenConfig.h"
#include "core/stream/StreamCounts.h"
#include "core/stream/StreamOpenResult.h"

class LanguageTable;

// The listening line's words on the syslog stream listeners, as UTF-8: where they listen, or
// why one cannot (a port in use, a value or a TLS file that keeps it off), e.g.
// `TCP port 514 · TLS port 6514`; empty when both are off by their ports.
std::string StreamListenersWhere(const StreamListenCheck& check, const StreamOpenResult& opened,
                                 const LanguageTable& language);

// What the listeners turned away, cut, or could not keep, e.g. `3 connections refused`;
// empty when nothing.
std::string StreamListenersLosses(const StreamCounts& counts, const LanguageTable& language);

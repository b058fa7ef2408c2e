#pragma once

#include <optional>

#include "core/listen/StreamListenConfig.h"
#include "core/listening/ListenResult.h"

// How opening the syslog stream listeners went, each on its own: one can listen while the
// other failed.
struct StreamOpenResult {
    // Nothing when the configuration left that listener closed (port 0).
    std::optional<ListenResult> tcp = std::nullopt;
    std::optional<ListenResult> tls = std::nullopt;
    // Set when TLS did not open because its files could not serve (read when it opened, so
    // they may have changed since the settings were checked); `tls` is Failed then.
    std::optional<StreamListenProblem> tlsProblem = std::nullopt;
    // The TLS key's file lets others read or write it: still used, but worth a word.
    bool tlsKeyOpenToOthers = false;
};

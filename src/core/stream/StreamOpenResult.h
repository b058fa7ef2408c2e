#pragma once

#include <optional>

#include "core/listening/ListenResult.h"
#include "core/stream/StreamTlsProblem.h"

// How opening the syslog stream listeners went, each on its own: one can listen while the
// other failed.
struct StreamOpenResult {
    // Nothing when the configuration left that listener closed (port 0).
    std::optional<ListenResult> tcp = std::nullopt;
    std::optional<ListenResult> tls = std::nullopt;
    // Set when TLS did not open because its files could not serve; `tls` is Failed then.
    std::optional<StreamTlsProblem> tlsProblem = std::nullopt;
    // The TLS key's file lets others read or write it: still used, but worth a word.
    bool tlsKeyOpenToOthers = false;
};

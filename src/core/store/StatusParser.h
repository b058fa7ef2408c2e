#pragma once

#include <string_view>

#include "core/types/RouterStatus.h"

enum class StatusKind { Adsl, General };

// Reads a router's status report into `status`. An ADSL report fills the ADSL values only;
// a general report overwrites the LAN and WAN values and the model name (missing ones
// become empty) and decides from the model's Style whether the router has an ADSL line.
StatusKind ParseStatusText(std::string_view text, RouterStatus& status);

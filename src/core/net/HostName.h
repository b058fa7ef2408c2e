#pragma once

#include <optional>
#include <string>

// This machine's host name, or nothing when the system does not give it.
std::optional<std::string> ReadHostName();

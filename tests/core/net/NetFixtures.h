#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/net/TextFile.h"

// The fixture tree laid out like a Linux root: proc/net, sys/class/net, etc, run, var/lib.
inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QUOLMAR_NET_FIXTURES) / "root";
}

// The text of a fixture file, given relative to the fixtures directory; empty if missing, which
// the tests then notice by the rows they do not get.
inline std::string FixtureText(const std::string& relative) {
    return ReadTextFile(std::filesystem::path(QUOLMAR_NET_FIXTURES) / relative).value_or("");
}

inline std::span<const uint8_t> DatagramBytes(const std::vector<uint8_t>& bytes) {
    return bytes;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/RegValue.h"

// What a caller means to do with an opened key. Backends without permissions ignore it.
enum class RegAccess {
    Read,
    Write,
    ReadWrite,  // read, set values and create subkeys
};

// Values by name, for writing several in one go.
using RegNamedValues = std::vector<std::pair<std::string_view, RegValue>>;

// The part of the registry that the settings need. Key paths are written with backslashes
// ("SOFTWARE\\Halvane\\SysLog") and are relative to the backend's root (on Windows the user's
// hive, see Win32Registry); key and value names compare without regard to case. Each call
// stands alone: there are no handles to close.
class IRegistry {
  public:
    virtual ~IRegistry() = default;

    // True when the key exists and grants the access.
    virtual bool OpenKey(std::string_view key, RegAccess access) const = 0;
    // True when the key exists afterwards, created now or before.
    virtual bool CreateKey(std::string_view key) = 0;
    // The value's type and all of its bytes; nothing when the key or the value is absent.
    virtual std::optional<RegValue> ReadValue(std::string_view key,
                                              std::string_view name) const = 0;
    // Writes into an existing key only; false when the key is absent or the write fails.
    virtual bool WriteDword(std::string_view key, std::string_view name, uint32_t value) = 0;
    virtual bool WriteString(std::string_view key, std::string_view name,
                             std::string_view text) = 0;
    // Writes several values into an existing key at once: a backend that can do so changes
    // either all of them or none. False when the key is absent or a write fails.
    virtual bool WriteValues(std::string_view key, const RegNamedValues& values) = 0;
    // True when the key exists and the value is gone afterwards, also when it never was there.
    virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
};

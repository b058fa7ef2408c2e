#pragma once

#ifdef _WIN32

#include "settings/IRegistry.h"

// The Windows registry under HKEY_LOCAL_MACHINE. Each call opens the key with the access it
// needs and closes it again.
class Win32Registry : public IRegistry {
  public:
    bool OpenKey(std::string_view key, RegAccess access) const override;
    bool CreateKey(std::string_view key) override;
    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const override;
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value) override;
    bool WriteString(std::string_view key, std::string_view name, std::string_view text) override;
    // One value after the other: the registry has no way to change several at once.
    bool WriteValues(std::string_view key, const RegNamedValues& values) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;
};

#endif

#pragma once

#ifdef _WIN32

#include <windows.h>

#include "core/settings/IRegistry.h"

// The Windows registry. An unelevated program may not write under HKEY_LOCAL_MACHINE, so what
// the monitor writes goes under the user's root, HKEY_CURRENT_USER; reading looks there first
// and then under the machine's root, HKEY_LOCAL_MACHINE, so that settings an installer made for
// every user still count until the user changes them. Key paths are relative to the roots.
// Names and texts are UTF-8 here and UTF-16 in the registry; a string value's data is handed
// over as UTF-8 with its terminating NUL, as the other backends keep it. Each call opens the key
// with the access it needs and closes it again.
class Win32Registry : public IRegistry {
  public:
    Win32Registry() = default;
    // Other roots, for tests: keys of their own that stand for the user's and the machine's.
    // The roots stay the caller's to close.
    Win32Registry(HKEY userRoot, HKEY machineRoot)
        : userRoot_(userRoot), machineRoot_(machineRoot) {}

    // For reading, a key under either root; for writing, the key under the user's root.
    bool OpenKey(std::string_view key, RegAccess access) const override;
    // Under the user's root, with any keys on the way.
    bool CreateKey(std::string_view key) override;
    // The user's value, else the machine's.
    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const override;
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value) override;
    bool WriteString(std::string_view key, std::string_view name, std::string_view text) override;
    // One value after the other: the registry has no way to change several at once.
    bool WriteValues(std::string_view key, const RegNamedValues& values) override;
    // From the user's root; a machine-wide value stays, as the user may not remove it.
    bool DeleteValue(std::string_view key, std::string_view name) override;

  private:
    bool SetValue(std::string_view key, std::string_view name, const RegValue& value);

    HKEY userRoot_ = HKEY_CURRENT_USER;
    HKEY machineRoot_ = HKEY_LOCAL_MACHINE;
};

#endif

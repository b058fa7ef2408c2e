#pragma once

#include <map>
#include <string>

#include "core/settings/IRegistry.h"

// A registry held in memory, for tests. It can be made read-only to stand for a key the user
// may read but not change.
class MemoryRegistry : public IRegistry {
  public:
    bool OpenKey(std::string_view key, RegAccess access) const override;
    bool CreateKey(std::string_view key) override;
    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const override;
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value) override;
    bool WriteString(std::string_view key, std::string_view name, std::string_view text) override;
    bool WriteValues(std::string_view key, const RegNamedValues& values) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

    // Stores any type and bytes in an existing key; false when the key is absent.
    bool SetValue(std::string_view key, std::string_view name, const RegValue& value);
    // Removes a key with all its values; false when it was absent.
    bool DeleteKey(std::string_view key);
    // While false, every open for writing, create and write fails.
    void SetWritable(bool writable) { writable_ = writable; }

  private:
    using Values = std::map<std::string, RegValue>;  // by upper-cased value name

    std::map<std::string, Values> keys_;  // by upper-cased key path
    bool writable_ = true;
};

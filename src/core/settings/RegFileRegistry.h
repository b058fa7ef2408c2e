#pragma once

#include <optional>
#include <string>

#include "settings/IRegistry.h"
#include "settings/RegFileDocument.h"

// The registry kept in a registry text file, for systems that have no registry. Every call
// reads the file afresh, and every change rewrites it whole in one step. A file that exists
// but cannot be read or understood holds no keys and is never overwritten, so nothing a user
// wrote into it is lost.
class RegFileRegistry : public IRegistry {
  public:
    explicit RegFileRegistry(std::string path) : path_(std::move(path)) {}

    // Halvane/SysLog.reg in the user's configuration folder; empty when that is unknown.
    static std::string DefaultPath();

    bool OpenKey(std::string_view key, RegAccess access) const override;
    bool CreateKey(std::string_view key) override;
    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const override;
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value) override;
    bool WriteString(std::string_view key, std::string_view name, std::string_view text) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

  private:
    // The file's document; an empty one when there is no file yet.
    std::optional<RegFileDocument> Load() const;
    bool Store(const RegFileDocument& document) const;
    bool WriteValue(std::string_view key, std::string_view name, const RegValue& value);

    std::string path_;
};

#pragma once

#include <optional>
#include <string>

#include "core/settings/IRegistry.h"
#include "core/settings/RegFileDocument.h"
#include "core/settings/SettingsFileProblem.h"

// The registry kept in a registry text file, for systems that have no registry. Every call
// reads the file afresh, and every change rewrites it whole in one step. A file that exists
// but cannot be read or understood holds no keys and is never overwritten, so nothing a user
// wrote into it is lost; only SetAside, which the user agreed to, makes room for a new one.
class RegFileRegistry : public IRegistry {
  public:
    explicit RegFileRegistry(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // Where SetAside keeps an unreadable file.
    std::string SetAsidePath() const { return path_ + ".bad"; }

    // Halvane/SysLog.reg in the user's configuration folder; empty when that is unknown.
    static std::string DefaultPath();

    bool OpenKey(std::string_view key, RegAccess access) const override;
    bool CreateKey(std::string_view key) override;
    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const override;
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value) override;
    bool WriteString(std::string_view key, std::string_view name, std::string_view text) override;
    bool WriteValues(std::string_view key, const RegNamedValues& values) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

    // Reads the file afresh to tell what keeps its keys away.
    SettingsFileProblem FileProblem() const;
    // Renames the file that stands at the path to SetAsidePath(), replacing an older copy
    // there, so that the next write starts a new file. False when the rename fails.
    bool SetAside();
    // The system's error number of the last failed read, write or rename; 0 when none failed.
    int SystemError() const { return systemError_; }

  private:
    // The file's document; an empty one when there is no file yet.
    std::optional<RegFileDocument> Load() const;
    bool Store(const RegFileDocument& document) const;
    bool WriteValue(std::string_view key, std::string_view name, const RegValue& value);

    std::string path_;
    mutable int systemError_ = 0;
};

#include "core/settings/RegFileRegistry.h"

#include <cerrno>
#include <cstdio>

#include "core/settings/ConfigFiles.h"

namespace {

// Every key the file holds lies under this root; callers name keys below it.
std::string FullKey(std::string_view key) {
    return "HKEY_LOCAL_MACHINE\\" + std::string(key);
}

}  // namespace

std::string RegFileRegistry::DefaultPath() {
    const std::string configHome = ConfigFiles::ConfigHome();
    // Without a configuration folder the path stays empty, rather than becoming one under the
    // root.
    return configHome.empty() ? "" : configHome + "/Halvane/SysLog.reg";
}

bool RegFileRegistry::OpenKey(std::string_view key, RegAccess) const {
    const std::optional<RegFileDocument> document = Load();
    // The requested access is not looked at; a missing file simply has no keys.
    return document && document->HasKey(FullKey(key));
}

bool RegFileRegistry::CreateKey(std::string_view key) {
    std::optional<RegFileDocument> document = Load();
    if (!document) return false;
    // A key that is already there needs no write.
    if (document->HasKey(FullKey(key))) return true;
    return document->AddKey(FullKey(key)) && Store(*document);
}

std::optional<RegValue> RegFileRegistry::ReadValue(std::string_view key,
                                                   std::string_view name) const {
    const std::optional<RegFileDocument> document = Load();
    if (!document) return std::nullopt;
    return document->Value(FullKey(key), name);
}

bool RegFileRegistry::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    return WriteValue(key, name, RegValue::Dword(value));
}

bool RegFileRegistry::WriteString(std::string_view key, std::string_view name,
                                  std::string_view text) {
    return WriteValue(key, name, RegValue::String(text));
}

bool RegFileRegistry::WriteValues(std::string_view key, const RegNamedValues& values) {
    std::optional<RegFileDocument> document = Load();
    if (!document || !document->HasKey(FullKey(key))) return false;
    for (const auto& [name, value] : values) {
        // Returning before Store drops the values already set in this document, so the file gets
        // all of them or none.
        if (!document->SetValue(FullKey(key), name, value)) return false;
    }
    return Store(*document);
}

bool RegFileRegistry::DeleteValue(std::string_view key, std::string_view name) {
    std::optional<RegFileDocument> document = Load();
    if (!document || !document->HasKey(FullKey(key))) return false;
    // Nothing to remove, so the file is not rewritten.
    if (!document->Value(FullKey(key), name)) return true;
    return document->DeleteValue(FullKey(key), name) && Store(*document);
}

SettingsFileProblem RegFileRegistry::FileProblem() const {
    const ConfigFiles::ReadResult file = ConfigFiles::ReadFile(path_);
    switch (file.status) {
        case ConfigFiles::ReadStatus::Read:
            return RegFileDocument::Parse(file.bytes) ? SettingsFileProblem::None
                                                      : SettingsFileProblem::NotARegistryText;
        case ConfigFiles::ReadStatus::Missing:
            // No problem: the first write creates the file.
            return SettingsFileProblem::None;
        case ConfigFiles::ReadStatus::NotARegularFile:
            return SettingsFileProblem::NotARegularFile;
        case ConfigFiles::ReadStatus::TooLarge:
            return SettingsFileProblem::TooLarge;
        case ConfigFiles::ReadStatus::Failed:
            break;
    }
    // Only a failed read gets here; the other outcomes have returned and leave the earlier error
    // number standing.
    systemError_ = file.error;
    return SettingsFileProblem::ReadFailed;
}

bool RegFileRegistry::SetAside() {
    // A file already at the set-aside path is replaced.
    if (std::rename(path_.c_str(), SetAsidePath().c_str()) == 0) return true;
    systemError_ = errno;
    return false;
}

std::optional<RegFileDocument> RegFileRegistry::Load() const {
    const ConfigFiles::ReadResult file = ConfigFiles::ReadFile(path_);
    switch (file.status) {
        case ConfigFiles::ReadStatus::Read:
            return RegFileDocument::Parse(file.bytes);
        case ConfigFiles::ReadStatus::Missing:
            // An empty document lets CreateKey start a new file.
            return RegFileDocument();
        case ConfigFiles::ReadStatus::NotARegularFile:
        case ConfigFiles::ReadStatus::TooLarge:
        case ConfigFiles::ReadStatus::Failed:
            break;
    }
    // Shared by all three refusals; the empty result keeps callers from storing over the file.
    systemError_ = file.error;
    return std::nullopt;
}

bool RegFileRegistry::Store(const RegFileDocument& document) const {
    // Both calls leave the system's error number of what failed.
    if (ConfigFiles::MakeDirectories(ConfigFiles::ParentFolder(path_)) &&
        ConfigFiles::WriteAtomically(path_, document.Serialize())) {
        return true;
    }
    // Taken at once, before another call can change errno.
    systemError_ = errno;
    return false;
}

bool RegFileRegistry::WriteValue(std::string_view key, std::string_view name,
                                 const RegValue& value) {
    std::optional<RegFileDocument> document = Load();
    // Each step runs only if the one before it succeeded, so an absent key leaves the file
    // unwritten.
    return document && document->SetValue(FullKey(key), name, value) && Store(*document);
}

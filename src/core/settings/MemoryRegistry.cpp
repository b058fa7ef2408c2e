#include "core/settings/MemoryRegistry.h"

#include "core/text/AsciiCase.h"

bool MemoryRegistry::OpenKey(std::string_view key, RegAccess access) const {
    return keys_.contains(ToAsciiUpper(key)) && (writable_ || access == RegAccess::Read);
}

bool MemoryRegistry::CreateKey(std::string_view key) {
    // When read-only, a key that is already there still counts as created; an absent one is not
    // added.
    if (!writable_) return keys_.contains(ToAsciiUpper(key));
    // An existing key keeps its values: try_emplace does nothing for it.
    keys_.try_emplace(ToAsciiUpper(key));
    return true;
}

std::optional<RegValue> MemoryRegistry::ReadValue(std::string_view key,
                                                  std::string_view name) const {
    const auto values = keys_.find(ToAsciiUpper(key));
    if (values == keys_.end()) return std::nullopt;
    const auto value = values->second.find(ToAsciiUpper(name));
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

bool MemoryRegistry::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    return writable_ && SetValue(key, name, RegValue::Dword(value));
}

bool MemoryRegistry::WriteString(std::string_view key, std::string_view name,
                                 std::string_view text) {
    return writable_ && SetValue(key, name, RegValue::String(text));
}

bool MemoryRegistry::WriteValues(std::string_view key, const RegNamedValues& values) {
    if (!writable_ || !OpenKey(key, RegAccess::Write)) return false;
    // SetValue fails only for an absent key, which OpenKey has ruled out, so its result is not
    // needed.
    for (const auto& [name, value] : values) SetValue(key, name, value);
    return true;
}

bool MemoryRegistry::DeleteValue(std::string_view key, std::string_view name) {
    const auto values = keys_.find(ToAsciiUpper(key));
    if (!writable_ || values == keys_.end()) return false;
    // Erasing an absent name changes nothing and still counts as success.
    values->second.erase(ToAsciiUpper(name));
    return true;
}

bool MemoryRegistry::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
    const auto values = keys_.find(ToAsciiUpper(key));
    if (values == keys_.end()) return false;
    values->second[ToAsciiUpper(name)] = value;
    return true;
}

bool MemoryRegistry::DeleteKey(std::string_view key) {
    return keys_.erase(ToAsciiUpper(key)) > 0;
}

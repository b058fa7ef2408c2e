/*
 * Every operation goes through a key handle opened by path and closed before the call returns, so
 * no handle is held between calls. Reads fall back from the user's root to the machine's, while
 * creating, setting and deleting touch the user's root alone. The string types are converted
 * between UTF-8 and little-endian UTF-16 on the way in and out; other types pass through as raw
 * bytes.
 */
#include "core/settings/Win32Registry.h"

#include <memory>
#include <string>
#include <type_traits>

#include "core/text/WideText.h"

namespace {

using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)>;

// Gives an empty handle on failure, which callers test; unique_ptr does not call RegCloseKey for a
// null one.
KeyHandle Open(HKEY root, std::string_view key, REGSAM access) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, WideFromUtf8(key).c_str(), 0, access, &handle) != ERROR_SUCCESS) {
        handle = nullptr;
    }
    return KeyHandle(handle, &RegCloseKey);
}

REGSAM AccessMask(RegAccess access) {
    switch (access) {
        case RegAccess::Read:
            return KEY_READ;
        case RegAccess::Write:
            return KEY_WRITE;
        case RegAccess::ReadWrite:
            break;
    }
    return KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
}

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A text value's UTF-16 bytes as UTF-8, NULs kept; an odd byte at the end is no character.
std::string TextFromRegistry(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        // The low byte comes first: AC 20 becomes 0x20AC. Without the unsigned casts, a byte of
        // 0x80 or above would sign-extend and overwrite the other half.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return Utf16ToUtf8(units);
}

// Adds no terminator: a NUL reaches the registry only if the given text contains it.
std::string TextForRegistry(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    std::string bytes(units.size() * 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return bytes;
}

// The value's type and bytes as stored; nothing when the key or the value is absent.
std::optional<RegValue> QueryValue(HKEY root, std::string_view key, std::string_view name) {
    const KeyHandle handle = Open(root, key, KEY_QUERY_VALUE);
    if (!handle) return std::nullopt;
    const std::wstring valueName = WideFromUtf8(name);
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer given, this query only reports the type and the size in bytes.
    LSTATUS status =
        RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size);
    std::string data;
    // The value may grow between the two queries; ask again until the buffer holds it.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_SUCCESS) {
            // The value may also have shrunk since its size was asked; size now holds the bytes
            // really read, and the rest is cut off.
            data.resize(size);
            return RegValue{type, IsText(type) ? TextFromRegistry(data) : std::move(data)};
        }
    }
    return std::nullopt;
}

}  // namespace

bool Win32Registry::OpenKey(std::string_view key, RegAccess access) const {
    if (Open(userRoot_, key, AccessMask(access))) return true;
    // A key found only under the machine's root opens for reading but not for writing, so a writer
    // has to call CreateKey first.
    return access == RegAccess::Read && Open(machineRoot_, key, KEY_READ);
}

bool Win32Registry::CreateKey(std::string_view key) {
    HKEY handle = nullptr;
    // Succeeds as well when the key already exists, leaving its values alone.
    if (RegCreateKeyExW(userRoot_, WideFromUtf8(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        AccessMask(RegAccess::ReadWrite), nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

std::optional<RegValue> Win32Registry::ReadValue(std::string_view key,
                                                 std::string_view name) const {
    // The fallback is per value, not per key: a user's key that lacks one value still gets that
    // one from the machine's.
    if (auto value = QueryValue(userRoot_, key, name)) return value;
    return QueryValue(machineRoot_, key, name);
}

bool Win32Registry::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
    const KeyHandle handle = Open(userRoot_, key, KEY_SET_VALUE);
    if (!handle) return false;
    // The size passed below is that of the converted bytes: "on" with its NUL is 3 bytes in UTF-8
    // and 6 here.
    const std::string data = IsText(value.type) ? TextForRegistry(value.data) : value.data;
    return RegSetValueExW(handle.get(), WideFromUtf8(name).c_str(), 0, value.type,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool Win32Registry::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    return SetValue(key, name, RegValue::Dword(value));
}

bool Win32Registry::WriteString(std::string_view key, std::string_view name,
                                std::string_view text) {
    return SetValue(key, name, RegValue::String(text));
}

bool Win32Registry::WriteValues(std::string_view key, const RegNamedValues& values) {
    bool written = true;
    // SetValue stands before the && so that a failure does not skip the values after it; false can
    // therefore mean that some were written.
    for (const auto& [name, value] : values) written = SetValue(key, name, value) && written;
    return written;
}

bool Win32Registry::DeleteValue(std::string_view key, std::string_view name) {
    const KeyHandle handle = Open(userRoot_, key, KEY_SET_VALUE);
    if (!handle) return false;
    const LSTATUS status = RegDeleteValueW(handle.get(), WideFromUtf8(name).c_str());
    // A value already absent counts as deleted, but a key that cannot be opened is a failure.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

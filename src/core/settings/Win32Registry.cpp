#ifdef _WIN32

#include "settings/Win32Registry.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)>;

KeyHandle Open(std::string_view key, REGSAM access) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), 0, access, &handle) !=
        ERROR_SUCCESS) {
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

bool SetValue(std::string_view key, std::string_view name, DWORD type, const void* data,
              DWORD size) {
    const KeyHandle handle = Open(key, KEY_SET_VALUE);
    return handle && RegSetValueExA(handle.get(), std::string(name).c_str(), 0, type,
                                    static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

}  // namespace

bool Win32Registry::OpenKey(std::string_view key, RegAccess access) const {
    return Open(key, AccessMask(access)) != nullptr;
}

bool Win32Registry::CreateKey(std::string_view key) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, AccessMask(RegAccess::ReadWrite), nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

std::optional<RegValue> Win32Registry::ReadValue(std::string_view key,
                                                 std::string_view name) const {
    const KeyHandle handle = Open(key, KEY_QUERY_VALUE);
    if (!handle) return std::nullopt;
    const std::string valueName(name);
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status =
        RegQueryValueExA(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size);
    std::string data;
    // The value may grow between the two queries; ask again until the buffer holds it.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExA(handle.get(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_SUCCESS) {
            data.resize(size);
            return RegValue{type, std::move(data)};
        }
    }
    return std::nullopt;
}

bool Win32Registry::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    const DWORD dword = value;
    return SetValue(key, name, REG_DWORD, &dword, sizeof dword);
}

bool Win32Registry::WriteString(std::string_view key, std::string_view name,
                                std::string_view text) {
    const std::string terminated(text);
    return SetValue(key, name, REG_SZ, terminated.c_str(),
                    static_cast<DWORD>(terminated.size() + 1));
}

bool Win32Registry::WriteValues(std::string_view key, const RegNamedValues& values) {
    bool written = true;
    for (const auto& [name, value] : values) {
        written = SetValue(key, name, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) &&
                  written;
    }
    return written;
}

bool Win32Registry::DeleteValue(std::string_view key, std::string_view name) {
    const KeyHandle handle = Open(key, KEY_SET_VALUE);
    if (!handle) return false;
    const LSTATUS status = RegDeleteValueA(handle.get(), std::string(name).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

#endif

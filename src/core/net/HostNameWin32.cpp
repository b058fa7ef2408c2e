#include "core/net/HostName.h"

#include <windows.h>

#include "core/text/WideText.h"

std::optional<std::string> ReadHostName() {
    // The first call tells the length the name needs, its terminator included.
    DWORD length = 0;
    GetComputerNameExW(ComputerNameDnsHostname, nullptr, &length);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring name(length, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &length)) {
        return std::nullopt;
    }
    // On success the length no longer counts the terminator.
    name.resize(length);
    return Utf8FromWide(name);
}

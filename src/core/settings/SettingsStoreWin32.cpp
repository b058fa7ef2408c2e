#include <windows.h>

#include "core/settings/SettingsStore.h"
#include "core/text/WideText.h"

std::string SettingsStore::ExecutablePath() {
    // Paths may be longer than MAX_PATH; a result that fills the buffer may have been cut.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) return Utf8FromWide(std::wstring_view(path.data(), length));
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
}

#include "core/settings/RunKeyLaunchEntry.h"

#include <string>

bool RunKeyLaunchEntry::Open() {
    return registry_.OpenKey(kRunKey, RegAccess::ReadWrite);
}

bool RunKeyLaunchEntry::Set(std::string_view executablePath) {
    const std::string command = "\"" + std::string(executablePath) + "\"";
    return registry_.WriteString(kRunKey, kValueName, command);
}

bool RunKeyLaunchEntry::Remove() {
    return registry_.DeleteValue(kRunKey, kValueName);
}

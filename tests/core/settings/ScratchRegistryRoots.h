#pragma once

#include <windows.h>

#include <string>

#include "core/settings/Win32Registry.h"

// Two fresh keys under HKEY_CURRENT_USER that stand for the user's and the machine's roots, so
// that tests never touch the real settings or Run key; removed with everything in them when the
// scope ends.
class ScratchRegistryRoots {
  public:
    ScratchRegistryRoots() {
        static int made = 0;
        path_ = L"Software\\QuolmarSyslogTests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++made);
        user_ = Create(path_ + L"\\User");
        machine_ = Create(path_ + L"\\Machine");
    }
    ~ScratchRegistryRoots() {
        RegCloseKey(user_);
        RegCloseKey(machine_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchRegistryRoots(const ScratchRegistryRoots&) = delete;
    ScratchRegistryRoots& operator=(const ScratchRegistryRoots&) = delete;

    HKEY User() const { return user_; }
    HKEY Machine() const { return machine_; }
    // The registry as the monitor sees it on this "machine".
    Win32Registry Registry() const { return Win32Registry(user_, machine_); }
    // What an installer writes for every user.
    Win32Registry MachineWide() const { return Win32Registry(machine_, machine_); }

  private:
    static HKEY Create(const std::wstring& path) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }

    std::wstring path_;
    HKEY user_ = nullptr;
    HKEY machine_ = nullptr;
};

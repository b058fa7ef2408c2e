#pragma once

#include "core/settings/ILaunchEntry.h"
#include "core/settings/IRegistry.h"

// The value "Syslog" in the registry's Run key.
class RunKeyLaunchEntry : public ILaunchEntry {
  public:
    static constexpr std::string_view kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr std::string_view kValueName = "Syslog";

    explicit RunKeyLaunchEntry(IRegistry& registry) : registry_(registry) {}

    bool Open() override;
    // The path goes in quotation marks: the value is a command line, and an unquoted path with
    // blanks would start whatever program its first word names.
    bool Set(std::string_view executablePath) override;
    bool Remove() override;

  private:
    IRegistry& registry_;
};

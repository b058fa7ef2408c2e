#pragma once

#include <string>

#include "settings/ILaunchEntry.h"

// A desktop entry in the user's autostart folder, which desktop sessions run at log-on.
class XdgAutostartEntry : public ILaunchEntry {
  public:
    // `name` is what session settings show for the entry, in UTF-8.
    XdgAutostartEntry(std::string path, std::string name)
        : path_(std::move(path)), name_(std::move(name)) {}

    // autostart/Syslog.desktop in the user's configuration folder; empty when that is unknown.
    static std::string DefaultPath();

    // Creates the autostart folder when it is missing.
    bool Open() override;
    bool Set(std::string_view executablePath) override;
    bool Remove() override;

    // The file's text for the given executable.
    std::string Contents(std::string_view executablePath) const;

  private:
    std::string path_;
    std::string name_;
};

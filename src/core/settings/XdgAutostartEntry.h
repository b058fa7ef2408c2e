#pragma once

#include <string>

#include "core/settings/ILaunchEntry.h"

// A desktop entry in the user's autostart folder, which desktop sessions run at log-on.
class XdgAutostartEntry : public ILaunchEntry {
  public:
    // `name` is what session settings show for the entry, in UTF-8. `formerPath`, when not
    // empty, is where an earlier version kept the entry: writing the switch removes it there,
    // so that the session never starts the monitor twice or after it was turned off.
    XdgAutostartEntry(std::string path, std::string name, std::string formerPath = {})
        : path_(std::move(path)), name_(std::move(name)), formerPath_(std::move(formerPath)) {}

    // autostart/<application id>.desktop in the user's configuration folder, named like the
    // installed desktop file; empty when that folder is unknown.
    static std::string DefaultPath();

    // autostart/Syslog.desktop, the name earlier versions wrote; empty when unknown.
    static std::string FormerDefaultPath();

    // Creates the autostart folder when it is missing.
    bool Open() override;
    bool Set(std::string_view executablePath) override;
    bool Remove() override;

    // The file's text for the given executable.
    std::string Contents(std::string_view executablePath) const;

    const std::string& Path() const { return path_; }
    // The system's error number of the last Open, Set or Remove that failed.
    int SystemError() const { return systemError_; }

  private:
    bool Failed();

    std::string path_;
    std::string name_;
    std::string formerPath_;
    int systemError_ = 0;
};

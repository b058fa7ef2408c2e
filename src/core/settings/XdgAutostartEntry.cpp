#include "settings/XdgAutostartEntry.h"

#include <unistd.h>

#include <cerrno>

#include "settings/ConfigFiles.h"

namespace {

// The escapes of a desktop entry's string values. They apply after the quoting of Exec
// arguments, so a backslash the quoting added is doubled again here.
std::string EscapeValue(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One Exec argument in double quotes. Inside them, '"', '`', '$' and '\' take a backslash, and
// '%' is doubled so that it is not read as a field code.
std::string QuoteArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string XdgAutostartEntry::DefaultPath() {
    const std::string configHome = ConfigFiles::ConfigHome();
    return configHome.empty() ? "" : configHome + "/autostart/Syslog.desktop";
}

bool XdgAutostartEntry::Open() {
    return ConfigFiles::MakeDirectories(ConfigFiles::ParentFolder(path_));
}

bool XdgAutostartEntry::Set(std::string_view executablePath) {
    // An entry without a program would start nothing and only confuse the session.
    if (executablePath.empty()) return false;
    return ConfigFiles::WriteAtomically(path_, Contents(executablePath));
}

bool XdgAutostartEntry::Remove() {
    return unlink(path_.c_str()) == 0 || errno == ENOENT;
}

std::string XdgAutostartEntry::Contents(std::string_view executablePath) const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeValue(name_) +
           "\n"
           "Exec=" +
           EscapeValue(QuoteArgument(executablePath)) + "\n";
}

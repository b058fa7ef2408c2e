#include "store/LogFileFormat.h"

#include <cstdint>
#include <string_view>

namespace {

// Control bytes would break the framing (0x1E, 0x1F, CR, LF) or, as escape sequences, drive
// the terminal of whoever reads the file with cat or tail; they come from the network, so
// every one is written as a blank. The framing bytes themselves are control bytes.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

void AppendField(std::string& out, std::string_view field) {
    out.push_back(kFieldStart);
    for (char c : field) out.push_back(IsControl(c) ? ' ' : c);
    out.push_back(kFieldEnd);
}

}  // namespace

void AppendLogLine(std::string& out, const SyslogEntry& entry) {
    const int64_t priority = int64_t{entry.facility} * 8 + entry.severity;
    AppendField(out, std::to_string(priority));
    AppendField(out, entry.time);
    AppendField(out, entry.host);
    AppendField(out, entry.text);
    out.append("\r\n");
}

#include "store/LogFileFormat.h"

#include <cstdint>
#include <string_view>

namespace {

bool BreaksFraming(char c) {
    return c == kFieldStart || c == kFieldEnd || c == '\r' || c == '\n';
}

void AppendField(std::string& out, std::string_view field) {
    out.push_back(kFieldStart);
    for (char c : field) out.push_back(BreaksFraming(c) ? ' ' : c);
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

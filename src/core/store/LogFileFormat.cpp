#include "core/store/LogFileFormat.h"

#include <cstdint>
#include <string_view>

#include "core/text/ControlBytes.h"

namespace {

// Control bytes come from the network unchecked: each is written as a blank (see the header).
void AppendField(std::string& out, std::string_view field) {
    out.push_back(kFieldStart);
    const size_t start = out.size();
    out.append(field);
    BlankControlBytes(out.data() + start, field.size());
    out.push_back(kFieldEnd);
}

}  // namespace

void AppendLogLine(std::string& out, const SyslogEntryView& entry) {
    const int64_t priority = int64_t{entry.facility} * 8 + entry.severity;
    AppendField(out, std::to_string(priority));
    AppendField(out, entry.time);
    AppendField(out, entry.host);
    AppendField(out, entry.text);
    out.append("\r\n");
}

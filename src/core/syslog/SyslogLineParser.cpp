#include "core/syslog/SyslogLineParser.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/syslog/Rfc5424Line.h"
#include "core/text/ControlBytes.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

struct PriBrackets {
    size_t open;
    size_t close;
};

// Scans for the latest '<' and '>' up to the first point where both were seen.
std::optional<PriBrackets> FindPriBrackets(std::string_view line) {
    size_t open = kNone;
    size_t close = kNone;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '<') open = i;
        if (line[i] == '>') close = i;
        if (open != kNone && close != kNone) break;
    }
    if (open == kNone || close == kNone || open > close) return std::nullopt;
    return PriBrackets{open, close};
}

// Reads the PRI digits right to left without checking that they are digits. The sum wraps in
// 32 bits, as a plain int would on the routers' side, but without undefined behaviour.
int32_t ReadPri(std::string_view digits) {
    uint32_t pri = 0;
    uint32_t place = 1;
    for (size_t i = digits.size(); i-- > 0;) {
        const int32_t digit = static_cast<signed char>(digits[i]) - '0';
        pri += static_cast<uint32_t>(digit) * place;
        place *= 10;
    }
    return static_cast<int32_t>(pri);
}

// The second ':' of the line, else its only ':', else the '>' of the PRI.
size_t FindAnchor(std::string_view line, size_t close) {
    const size_t first = line.find(':');
    if (first == kNone) return close;
    const size_t second = line.find(':', first + 1);
    return second == kNone ? first : second;
}

std::string_view Between(std::string_view line, size_t from, size_t to) {
    if (from == kNone || to == kNone || to <= from) return {};
    return line.substr(from, to - from);
}

// The message begins at the first byte after `base` that is neither a blank nor NUL; a line
// that has only those after `base` keeps them.
size_t MessageStart(std::string_view line, size_t base) {
    size_t start = base + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\0')) ++start;
    return start < line.size() ? start : base + 1;
}

// Only a line with its version, "1 ", right after a PRI of one to three digits can be in the
// newer layout; the routers' lines fail this at a glance.
bool MayBeNewerLayout(std::string_view line) {
    constexpr size_t kLongestPri = 5;  // "<191>"
    const size_t close = line.substr(0, kLongestPri).find('>');
    return close != kNone && line.substr(close + 1, 2) == "1 ";
}

// A line in the newer layout: its time as the older lines show it, in local time, its host
// name, and the application, process, structured data and message as the text.
void FindNewerLayoutFields(const Rfc5424Line& line, SyslogLineFields& fields, std::string& made) {
    fields.severity = line.pri & 7;
    fields.facility = line.pri >> 3;
    const std::string shown = line.stampMs ? BsdStampAt(*line.stampMs) : std::string();
    made = shown + Rfc5424Text(line);
    fields.time = shown.empty() ? line.stamp : std::string_view(made).substr(0, shown.size());
    if (line.stampMs) fields.stamp = line.stamp;
    fields.host = line.hostname;
    fields.text = std::string_view(made).substr(shown.size());
}

// Fills `field` with `value` cleaned by `copy`, which writes no more than it reads.
void AssignCleaned(std::string& field, std::string_view value,
                   char* (*copy)(std::string_view, char*)) {
    field.resize(value.size());
    field.resize(static_cast<size_t>(copy(value, field.data()) - field.data()));
}

}  // namespace

char* CopyHost(std::string_view host, char* out) {
    for (char c : host) {
        *out = c;
        out += c != ':';
    }
    return out;
}

char* CopyText(std::string_view text, char* out) {
    // Most lines are clean: copy them whole.
    const size_t clean = PrintableAsciiPrefix(text);
    if (clean != 0) std::memcpy(out, text.data(), clean);
    out += clean;
    for (size_t i = clean; i < text.size(); ++i) {
        *out = text[i];
        out += IsPrintableAscii(text[i]);
    }
    return out;
}

bool FindSyslogFields(std::string_view line, SyslogLineFields& fields, std::string& made) {
    if (MayBeNewerLayout(line)) {
        if (const std::optional<Rfc5424Line> newer = ReadRfc5424Line(line)) {
            FindNewerLayoutFields(*newer, fields, made);
            return true;
        }
    }
    const std::optional<PriBrackets> pri = FindPriBrackets(line);
    if (!pri) return false;

    const int32_t value = ReadPri(line.substr(pri->open + 1, pri->close - pri->open - 1));
    fields.severity = value & 7;
    fields.facility = value >> 3;

    const size_t anchor = FindAnchor(line, pri->close);
    const size_t firstSpace = line.find(' ', anchor);
    const size_t secondSpace = firstSpace == kNone ? kNone : line.find(' ', firstSpace + 1);

    fields.time = Between(line, pri->close + 1, firstSpace);
    fields.host = Between(line, firstSpace + 1, secondSpace);

    const size_t base =
        secondSpace != kNone ? secondSpace : (firstSpace != kNone ? firstSpace : anchor);
    const size_t start = MessageStart(line, base);
    fields.text = start < line.size() ? line.substr(start) : std::string_view();
    return true;
}

void FillEntryFields(const SyslogLineFields& fields, SyslogEntry& entry) {
    entry.facility = fields.facility;
    entry.severity = fields.severity;
    entry.time.assign(fields.time);
    AssignCleaned(entry.host, fields.host, CopyHost);
    AssignCleaned(entry.text, fields.text, CopyText);
    AssignCleaned(entry.stamp, fields.stamp, CopyText);
}

bool ParseSyslogLine(std::string_view line, SyslogEntry& entry) {
    SyslogLineFields fields;
    std::string made;
    if (!FindSyslogFields(line, fields, made)) return false;
    FillEntryFields(fields, entry);
    return true;
}

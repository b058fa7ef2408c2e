#include "core/settings/RegFileDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "core/text/AsciiCase.h"

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

// Physical lines; a CR before the LF is dropped, so CR LF and LF files read alike.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a further LF, find gives npos and min turns it into the rest of the text. The
        // same clamp below keeps the removal in range. "a\r\nb" gives "a" and "b"; a final LF adds
        // no empty line.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool IsSectionLine(std::string_view line) {
    line = Trim(line);
    // The size test also keeps front and back from being called on an empty view. "[]" passes, as
    // a key with an empty name.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool ContinuesOnNextLine(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    // Blanks after the backslash do not count. Comments and key lines may end in a backslash
    // without taking in the next line.
    return !trimmed.empty() && trimmed.back() == '\\' && trimmed.front() != ';' &&
           !IsSectionLine(line);
}

// Whether a line can carry on the line before it. A key never does, so that a stray
// backslash cannot hide a key and its values. Nor does a blank line: the file as written has
// one after its last line and before each key, and a line continued onto it would read
// otherwise than it did.
bool CanContinue(std::string_view next) {
    return !Trim(next).empty() && !IsSectionLine(next);
}

// Characters that would break a line of the file.
bool FitsOnOneLine(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

template <typename Number>
std::optional<Number> ParseHex(std::string_view digits, size_t maxDigits) {
    Number value{};
    const char* end = digits.data() + digits.size();
    // The digit limit keeps the number within its type: callers pass 2 for a byte and 8 for 32
    // bits. The pointer must reach the end, so "7g", where reading stops at the "g", is refused.
    if (digits.empty() || digits.size() > maxDigits ||
        std::from_chars(digits.data(), end, value, 16).ptr != end) {
        return std::nullopt;
    }
    return value;
}

// A quoted text with the escapes \\ and \"; moves `rest` past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& rest) {
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    std::string text;
    // Starts behind the opening quote. `rest` moves only when the closing quote is found; on
    // failure it stays as it was.
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        if (rest[i] == '\\') {
            // A backslash at the very end, or before any other character, makes the whole text
            // unreadable instead of being guessed at.
            if (++i == rest.size() || (rest[i] != '\\' && rest[i] != '"')) return std::nullopt;
        }
        text.push_back(rest[i]);
    }
    return std::nullopt;
}

// "01,ff,0a": one or two hex digits per byte, blanks allowed around them.
std::optional<std::string> ParseHexBytes(std::string_view list) {
    std::string bytes;
    // An empty list is valid and means no bytes, as "hex:" alone is written for an empty value.
    if (Trim(list).empty()) return bytes;
    for (;;) {
        const size_t comma = list.find(',');
        const auto byte = ParseHex<unsigned char>(Trim(list.substr(0, comma)), 2);
        // An empty item has no digits and fails here, so "01,,02" and "01," are both refused.
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// The data after "=": a quoted text, dword:, hex: or hex(type):.
std::optional<RegValue> ParseData(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
        const std::optional<std::string> text = ReadQuoted(data);
        // ReadQuoted has moved `data` past the closing quote; anything left over makes the value
        // unreadable.
        if (!text || !data.empty()) return std::nullopt;
        return RegValue::String(*text);
    }
    if (StartsWithIgnoringCase(data, "dword:")) {
        const auto number = ParseHex<uint32_t>(data.substr(6), 8);
        if (!number) return std::nullopt;
        return RegValue::Dword(*number);
    }
    RegValue value;
    if (StartsWithIgnoringCase(data, "hex:")) {
        data.remove_prefix(4);
    } else if (StartsWithIgnoringCase(data, "hex(")) {
        // For "hex(2):41,00" the ")" is at 5, so the type is the one digit at 4, and dropping 7
        // characters leaves "41,00".
        const size_t close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        const auto type = ParseHex<uint32_t>(data.substr(4, close - 4), 8);
        if (!type) return std::nullopt;
        value.type = *type;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<std::string> bytes = ParseHexBytes(data);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// `"Name"=data` or `@=data`, blanks allowed around the "=".
std::optional<std::pair<std::string, RegValue>> ParseValueLine(std::string_view line) {
    std::string_view rest = TrimLeft(line);
    std::string name;
    // "@" stands for the value with the empty name; SetValue writes an empty name the same way.
    if (!rest.empty() && rest.front() == '@') {
        rest.remove_prefix(1);
    } else {
        std::optional<std::string> quoted = ReadQuoted(rest);
        if (!quoted) return std::nullopt;
        name = std::move(*quoted);
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    const std::optional<RegValue> value = ParseData(Trim(rest.substr(1)));
    if (!value) return std::nullopt;
    return std::make_pair(std::move(name), *value);
}

// The line as the value parser sees it: the backslash that ends each continued line and the
// blanks that indent the next one are dropped.
std::string JoinContinuations(const std::vector<std::string_view>& pieces) {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = i == 0 ? pieces[i] : TrimLeft(pieces[i]);
        // Every piece but the last was accepted by ContinuesOnNextLine, so it ends in a backslash
        // and the subtraction cannot go below zero. Blanks before the backslash go too:
        // `"A"=hex:01, \` and `  02` join to `"A"=hex:01,02`.
        if (i + 1 < pieces.size()) piece = TrimRight(piece.substr(0, TrimRight(piece).size() - 1));
        joined.append(piece);
    }
    return joined;
}

// The physical lines as they stood, for writing back unchanged.
std::string JoinRaw(const std::vector<std::string_view>& pieces) {
    std::string raw;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The pieces no longer carry their line ends, so CR LF goes between them whatever the file
        // used.
        if (i > 0) raw.append(kLineEnd);
        raw.append(pieces[i]);
    }
    return raw;
}

// A line read as continued that found no line to continue onto (the file ended, or a blank
// line came) gets a blank line after it when written, so that the line written next, which
// may be a new value, is not read as part of it.
void AppendLine(std::string& text, std::string_view line) {
    text.append(line).append(kLineEnd);
    // The text may hold several physical lines joined by CR LF; only the last can run on into what
    // is written next.
    const size_t lastStart = line.rfind(kLineEnd);
    const std::string_view last =
        lastStart == std::string_view::npos ? line : line.substr(lastStart + kLineEnd.size());
    if (ContinuesOnNextLine(last)) text.append(kLineEnd);
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Escapes exactly the two characters that ReadQuoted accepts after a backslash.
        if (c == '\\' || c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// A string that a quoted text can carry: one NUL, at its end, and no control characters.
bool IsQuotableString(const RegValue& value) {
    const std::string& data = value.data;
    // The order matters: the NUL test needs a last character, and the range without it needs a
    // non-empty string. Embedded NULs and line breaks fail the test and send the value to the hex
    // form. The cast keeps bytes from 0x80 up from being taken for negative numbers, so they may
    // stand in quotes.
    return value.type == RegValue::kString && !data.empty() && data.back() == '\0' &&
           std::all_of(data.begin(), data.end() - 1,
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

std::string FormatData(const RegValue& value) {
    char number[32];
    // A value of this type with any other size falls through to the hex form, which keeps its
    // bytes as they are.
    if (value.type == RegValue::kDword && value.data.size() == 4) {
        uint32_t dword = 0;
        for (size_t i = 0; i < 4; ++i) {
            // The first byte is the lowest: 10 00 00 00 in hex becomes 0x00000010 and is written
            // as dword:00000010.
            dword |= static_cast<uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
        }
        std::snprintf(number, sizeof number, "dword:%08x", dword);
        return number;
    }
    if (IsQuotableString(value)) {
        return Quote(std::string_view(value.data).substr(0, value.data.size() - 1));
    }
    std::string text = "hex:";
    // Other types carry their number in brackets, so that ParseData can restore it.
    if (value.type != RegValue::kBinary) {
        std::snprintf(number, sizeof number, "hex(%x):", value.type);
        text = number;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(number, sizeof number, i == 0 ? "%02x" : ",%02x",
                      static_cast<unsigned char>(value.data[i]));
        text += number;
    }
    return text;
}

}  // namespace

std::optional<RegFileDocument> RegFileDocument::Parse(std::string_view text) {
    // With the mark left in place, the header comparison below would fail.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::vector<std::string_view> lines = SplitLines(text);
    size_t i = 0;
    while (i < lines.size() && Trim(lines[i]).empty()) ++i;
    RegFileDocument document;
    if (i == lines.size()) return document;
    // Text with another first line is refused rather than taken as empty, so a caller can tell a
    // foreign file from a blank one.
    if (Trim(lines[i]) != kHeader && Trim(lines[i]) != kVersion5Header) return std::nullopt;

    for (++i; i < lines.size(); ++i) {
        // Blank lines are not stored; Serialize puts in its own.
        if (Trim(lines[i]).empty()) continue;
        if (IsSectionLine(lines[i])) {
            const std::string_view key = Trim(lines[i]);
            document.sections_.push_back({std::string(key.substr(1, key.size() - 2)), {}});
            continue;
        }
        std::vector<std::string_view> pieces{lines[i]};
        // Takes in lines as long as the newest piece ends in a backslash and the next line may
        // follow it. At the end of the text the line stays as it is, backslash included.
        while (ContinuesOnNextLine(pieces.back()) && i + 1 < lines.size() &&
               CanContinue(lines[i + 1])) {
            pieces.push_back(lines[++i]);
        }
        Line line{JoinRaw(pieces), std::nullopt, {}};
        // On failure the name stays unset: lookups and deletions pass the line over, and its raw
        // text is still written back.
        if (auto parsed = ParseValueLine(JoinContinuations(pieces))) {
            line.name = std::move(parsed->first);
            line.value = std::move(parsed->second);
        }
        // Until the first key is met there is no section to own the line.
        auto& owner =
            document.sections_.empty() ? document.preamble_ : document.sections_.back().lines;
        owner.push_back(std::move(line));
    }
    return document;
}

std::string RegFileDocument::Serialize() const {
    std::string text(kHeader);
    text.append(kLineEnd);
    for (const Line& line : preamble_) AppendLine(text, line.text);
    for (const Section& section : sections_) {
        text.append(kLineEnd).append("[").append(section.key).append("]").append(kLineEnd);
        for (const Line& line : section.lines) AppendLine(text, line.text);
    }
    text.append(kLineEnd);
    return text;
}

bool RegFileDocument::HasKey(std::string_view key) const {
    return std::any_of(sections_.begin(), sections_.end(), [&](const Section& section) {
        return EqualsIgnoringCase(section.key, key);
    });
}

bool RegFileDocument::AddKey(std::string_view key) {
    // A line break in the name would split the key's line in two when the text is read again.
    if (!FitsOnOneLine(key) || key.find(']') != std::string_view::npos) return false;
    if (!HasKey(key)) sections_.push_back({std::string(key), {}});
    return true;
}

std::optional<RegValue> RegFileDocument::Value(std::string_view key, std::string_view name) const {
    const std::optional<Place> place = FindValue(key, name);
    if (!place) return std::nullopt;
    return sections_[place->section].lines[place->line].value;
}

bool RegFileDocument::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
    Section* section = LastSection(key);
    if (section == nullptr || !FitsOnOneLine(name)) return false;
    // The raw text and the parsed value are set together, so Value and Serialize agree without
    // parsing again.
    Line line{(name.empty() ? std::string("@") : Quote(name)) + "=" + FormatData(value),
              std::string(name), value};
    // With a key given twice, an existing value is replaced where it counts, even in an earlier
    // section. A new one goes at the end of the last section.
    if (const std::optional<Place> place = FindValue(key, name)) {
        sections_[place->section].lines[place->line] = std::move(line);
    } else {
        section->lines.push_back(std::move(line));
    }
    return true;
}

bool RegFileDocument::DeleteValue(std::string_view key, std::string_view name) {
    if (!HasKey(key)) return false;
    for (Section& section : sections_) {
        if (!EqualsIgnoringCase(section.key, key)) continue;
        // Removes every occurrence in every section of that name; taking out only the last would
        // let an earlier duplicate count again.
        std::erase_if(section.lines, [&](const Line& line) {
            return line.name && EqualsIgnoringCase(*line.name, name);
        });
    }
    return true;
}

std::optional<RegFileDocument::Place> RegFileDocument::FindValue(std::string_view key,
                                                                 std::string_view name) const {
    std::optional<Place> found;
    for (size_t s = 0; s < sections_.size(); ++s) {
        if (!EqualsIgnoringCase(sections_[s].key, key)) continue;
        const std::vector<Line>& lines = sections_[s].lines;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (lines[l].name && EqualsIgnoringCase(*lines[l].name, name)) found = Place{s, l};
        }
    }
    return found;
}

RegFileDocument::Section* RegFileDocument::LastSection(std::string_view key) {
    Section* found = nullptr;
    for (Section& section : sections_) {
        // The pointer goes into sections_ and holds only until a section is added; SetValue
        // changes nothing but the lines inside.
        if (EqualsIgnoringCase(section.key, key)) found = &section;
    }
    return found;
}

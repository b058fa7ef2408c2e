#include "core/text/LanguageTable.h"

#include "core/text/AsciiCase.h"
#include "core/text/EmbeddedLanguages.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMissingText = "####";

bool IsKeyCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= '!' && byte <= '~';
}

}  // namespace

LanguageTable LanguageTable::FromEnglishFile() {
    return FromFile(EnglishLanguageFile());
}

LanguageTable LanguageTable::FromFile(std::string_view file) {
    LanguageTable table;
    table.Parse(file.data(), file.size());
    return table;
}

void LanguageTable::Parse(const char* bytes, size_t length) {
    const std::string_view buffer(bytes, length);
    size_t start = 0;
    while (start < buffer.size()) {
        size_t end = buffer.find(kLineEnd, start);
        // A last line without CR LF runs to the end of the buffer; start then moves past the size
        // and the loop stops.
        if (end == std::string_view::npos) end = buffer.size();
        const std::string_view line = buffer.substr(start, end - start);
        if (line.size() <= kMaxLineLength) ParseLine(line);
        start = end + kLineEnd.size();
    }
}

void LanguageTable::ParseLine(std::string_view line) {
    size_t keyStart = 0;
    while (keyStart < line.size() && !IsKeyCharacter(line[keyStart])) ++keyStart;
    size_t keyEnd = keyStart;
    while (keyEnd < line.size() && IsKeyCharacter(line[keyEnd])) ++keyEnd;
    // A key must be followed by something outside the key range, and be two characters long:
    // this is what keeps comment lines such as "; text" out of the table.
    if (keyEnd == line.size() || keyEnd - keyStart < 2) return;

    // Both searches run from the right, so with several bracketed parts the last one is kept: "KEY
    // [a] [b]" is stored as "KEY[b]".
    const size_t open = line.rfind('[');
    const size_t close = line.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return;
    }
    std::string entry(line.substr(keyStart, keyEnd - keyStart));
    entry.append(line.substr(open, close - open + 1));
    entries_.push_back(std::move(entry));
}

std::string LanguageTable::GetText(std::string_view key) const {
    for (const std::string& entry : entries_) {
        const size_t open = entry.find('[');
        // The given key need only be a prefix: "AB" also finds "ABC[x]" if that comes first, and
        // an empty key matches the first entry.
        if (!StartsWithIgnoringCase(std::string_view(entry).substr(0, open), key)) continue;
        // Every entry ends in "]", so a "]" always follows its first "[".
        const size_t close = entry.find(']', open);
        // For "ID_OK[Yes]" open is 5 and close is 9, so three characters from index 6 are
        // returned.
        return entry.substr(open + 1, close - open - 1);
    }
    return std::string(kMissingText);
}

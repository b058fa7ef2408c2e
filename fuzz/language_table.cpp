// The language file reader: each entry is a key of at least two visible characters followed
// by a bracketed text, both taken from one line of the file; lines are read one by one, so a
// file cut after any CR LF reads as its two parts one after the other; and an entry's own key
// finds a text of an entry no later than itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzRequire.h"
#include "core/text/AsciiCase.h"
#include "core/text/LanguageTable.h"

namespace {

bool IsKeyCharacter(char c) {
    return c >= '!' && c <= '~';
}

size_t KeyLength(const std::string& entry) {
    size_t length = 0;
    while (length < entry.size() && IsKeyCharacter(entry[length])) ++length;
    return length;
}

// Key and text may overlap on their line ("a[b]c [d]" has the key "a[b]c"), so each of
// them, not the entry, fits the line's length.
void CheckEntryShape(std::string_view file, const std::string& entry) {
    FUZZ_REQUIRE(!entry.empty() && entry.back() == ']');
    const size_t open = entry.rfind('[');
    FUZZ_REQUIRE(open != std::string::npos && open >= 2 && KeyLength(entry) >= open);
    FUZZ_REQUIRE(open <= LanguageTable::kMaxLineLength);
    FUZZ_REQUIRE(entry.size() - open <= LanguageTable::kMaxLineLength);
    FUZZ_REQUIRE(file.find(entry.substr(0, open)) != std::string_view::npos);
    FUZZ_REQUIRE(file.find(entry.substr(open)) != std::string_view::npos);
}

// The text GetText gives for an entry: between its first '[' and the first ']' after it.
std::string TextOf(const std::string& entry) {
    const size_t open = entry.find('[');
    return entry.substr(open + 1, entry.find(']', open) - open - 1);
}

void CheckLookUp(const LanguageTable& table) {
    const std::vector<std::string>& entries = table.Entries();
    for (size_t i = 0; i < entries.size() && i < 64; ++i) {
        const std::string key = entries[i].substr(0, entries[i].find('['));
        const std::string text = table.GetText(key);
        bool found = false;
        for (size_t j = 0; j <= i && !found; ++j) {
            found = StartsWithIgnoringCase(entries[j], key) && TextOf(entries[j]) == text;
        }
        FUZZ_REQUIRE(found);
    }
}

void CheckCutAnywhere(std::string_view file, const LanguageTable& whole, size_t cutSeed) {
    const size_t lineEnd = file.find("\r\n", cutSeed % (file.size() + 1));
    if (lineEnd == std::string_view::npos) return;
    const size_t cut = lineEnd + 2;
    LanguageTable parts;
    parts.Parse(file.data(), cut);
    parts.Parse(file.data() + cut, file.size() - cut);
    FUZZ_REQUIRE(parts.Entries() == whole.Entries());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    LanguageTable table;
    table.Parse(file.data(), file.size());
    for (const std::string& entry : table.Entries()) CheckEntryShape(file, entry);
    CheckLookUp(table);
    CheckCutAnywhere(file, table, size * 31 + (size > 0 ? data[size / 2] : 0));
    return 0;
}

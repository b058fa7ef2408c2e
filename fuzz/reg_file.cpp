// The settings file: a document read from any text, written and read again, holds the same
// values, and setting one value leaves every other value as it was, also once written.
//
// The values looked at are those of every key named on a bracketed line and every name that
// opens a line in quotes (or '@'), read the plain way; naming more than there are costs only
// lookups that find nothing. Which value is set, and to what, follows from the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzRequire.h"
#include "core/settings/RegFileDocument.h"
#include "core/text/AsciiCase.h"

namespace {

constexpr size_t kMostNames = 24;

struct Names {
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

// A line without the CR of its CR LF and without the blanks around it.
std::string_view Trimmed(std::string_view text) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A quoted name at the start of `line`, its escapes undone.
std::optional<std::string> QuotedName(std::string_view line) {
    if (line.empty() || line.front() != '"') return std::nullopt;
    std::string name;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '"') return name;
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        name.push_back(line[i]);
    }
    return std::nullopt;
}

void AddName(std::vector<std::string>& names, std::string name) {
    if (names.size() < kMostNames) names.push_back(std::move(name));
}

Names NamesIn(std::string_view text) {
    Names names;
    names.values.push_back("");
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            AddName(names.keys, std::string(line.substr(1, line.size() - 2)));
        } else if (auto name = QuotedName(line)) {
            AddName(names.values, std::move(*name));
        }
    }
    return names;
}

using Values = std::vector<std::optional<RegValue>>;

Values ValuesOf(const RegFileDocument& document, const Names& names) {
    Values values;
    for (const std::string& key : names.keys) {
        for (const std::string& name : names.values) values.push_back(document.Value(key, name));
    }
    return values;
}

RegFileDocument WrittenAndRead(const RegFileDocument& document) {
    const std::optional<RegFileDocument> again = RegFileDocument::Parse(document.Serialize());
    FUZZ_REQUIRE(again.has_value());
    return *again;
}

// A value of each kind the settings use, or of any type, picked by `seed`.
RegValue PickValue(uint32_t seed, const Names& names) {
    switch (seed % 4) {
        case 0:
            return RegValue::Dword(seed);
        case 1:
            return RegValue::String(names.values[seed / 4 % names.values.size()]);
        case 2:
            return {seed / 4 % 8, std::string(seed / 32 % 9, static_cast<char>(seed))};
        default:
            return RegValue::String(std::string(seed / 4 % 5, static_cast<char>(seed >> 8)));
    }
}

void CheckSetValue(RegFileDocument document, const Names& names, uint32_t seed) {
    if (names.keys.empty()) return;
    const std::string& key = names.keys[seed % names.keys.size()];
    const std::string name = seed / 7 % (names.values.size() + 1) == names.values.size()
                                 ? "New value"
                                 : names.values[seed / 7 % names.values.size()];
    const RegValue value = PickValue(seed / 131, names);
    const Values before = ValuesOf(document, names);
    const bool fitsOnOneLine = name.find_first_of("\r\n") == std::string::npos;
    FUZZ_REQUIRE(document.SetValue(key, name, value) == fitsOnOneLine);
    if (!fitsOnOneLine) return;
    FUZZ_REQUIRE(document.Value(key, name) == value);

    const RegFileDocument written = WrittenAndRead(document);
    FUZZ_REQUIRE(written.Value(key, name) == value);
    for (const RegFileDocument* after : {&std::as_const(document), &written}) {
        const Values now = ValuesOf(*after, names);
        size_t at = 0;
        for (const std::string& k : names.keys) {
            for (const std::string& n : names.values) {
                const bool isSet = EqualsIgnoringCase(k, key) && EqualsIgnoringCase(n, name);
                FUZZ_REQUIRE(isSet || now[at] == before[at]);
                ++at;
            }
        }
    }
}

uint32_t Seed(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<RegFileDocument> document = RegFileDocument::Parse(text);
    if (!document) return 0;
    const Names names = NamesIn(text);
    const RegFileDocument written = WrittenAndRead(*document);
    FUZZ_REQUIRE(ValuesOf(written, names) == ValuesOf(*document, names));
    FUZZ_REQUIRE(written.Serialize() == document->Serialize());
    CheckSetValue(*document, names, Seed(text));
    return 0;
}

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/RegValue.h"

// The text of an 8-bit registry file ("REGEDIT4"): keys in brackets, each followed by its
// values. Changing a value rewrites only that value's line; every other line, including
// comments and lines that cannot be read, is written back as it was read. Key and value names
// compare without regard to case; a key or value given twice counts in its last place.
class RegFileDocument {
  public:
    // Nothing when the text does not begin with a known header; a blank text is an empty
    // document.
    static std::optional<RegFileDocument> Parse(std::string_view text);

    // The file text, with CR LF line ends and a blank line before each key.
    std::string Serialize() const;

    bool HasKey(std::string_view key) const;
    // Appends the key when it is absent; false for a name that cannot stand in the file.
    bool AddKey(std::string_view key);

    std::optional<RegValue> Value(std::string_view key, std::string_view name) const;
    // False when the key is absent or the name cannot stand in the file.
    bool SetValue(std::string_view key, std::string_view name, const RegValue& value);
    // False when the key is absent; a value that is not there is no error.
    bool DeleteValue(std::string_view key, std::string_view name);

  private:
    struct Line {
        std::string text;                 // as read, continuation lines joined by CR LF
        std::optional<std::string> name;  // set when the line is a readable value
        RegValue value;
    };
    struct Section {
        std::string key;
        std::vector<Line> lines;
    };

    struct Place {
        size_t section;
        size_t line;
    };

    std::optional<Place> FindValue(std::string_view key, std::string_view name) const;
    Section* LastSection(std::string_view key);

    std::vector<Line> preamble_;  // lines between the header and the first key
    std::vector<Section> sections_;
};

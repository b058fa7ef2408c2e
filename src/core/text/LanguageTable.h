#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The user-interface texts, looked up by key. Built once from a language file and read only
// afterwards, so several threads may look texts up without a lock.
//
// A language file is 8-bit text with CR LF line ends. An entry line is a key, blanks or tabs,
// then the text in square brackets; every other line is ignored.
class LanguageTable {
  public:
    // Lines longer than this are skipped whole: cutting one would keep a text that the
    // author never wrote.
    static constexpr size_t kMaxLineLength = 500;

    // The table of the English language file that is built into the program.
    static LanguageTable FromEnglishFile();
    // The table of a language file's bytes.
    static LanguageTable FromFile(std::string_view file);

    // Appends one entry per accepted line of the buffer, in file order.
    void Parse(const char* bytes, size_t length);

    // The text of the first entry whose key begins with the given key, case ignored, or
    // "####" when no entry does.
    std::string GetText(std::string_view key) const;

    // Each entry as the key immediately followed by its bracketed text, in file order.
    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    void ParseLine(std::string_view line);

    std::vector<std::string> entries_;
};

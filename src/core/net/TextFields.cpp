/*
 * Cuts text into views without copying, so the results are valid only while the caller's text
 * lives.
 */
#include "core/net/TextFields.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kWhitespace = " \t\r\n";

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Nothing is left past a final line feed, so "a\nb\n" gives two lines and no empty third
        // one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;
         start = line.find_first_not_of(kBlanks, start)) {
        const size_t end = line.find_first_of(kBlanks, start);
        // At the last field `end` is npos, and substr cuts the huge length to what remains.
        fields.push_back(line.substr(start, end - start));
        // Searching from the line's size returns npos, which ends the loop.
        start = end == std::string_view::npos ? line.size() : end;
    }
    return fields;
}

std::string_view Trim(std::string_view text) {
    const size_t start = text.find_first_not_of(kWhitespace);
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find_last_not_of(kWhitespace);
    return text.substr(start, end - start + 1);
}

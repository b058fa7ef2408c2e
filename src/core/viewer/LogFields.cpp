#include "viewer/LogFields.h"

#include "store/LogFileFormat.h"

std::optional<LogFields> SplitLogFields(std::string_view line) {
    std::array<size_t, 4> starts{};
    std::array<size_t, 4> ends{};
    size_t startCount = 0;
    size_t endCount = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kFieldStart) {
            if (startCount == starts.size()) return std::nullopt;
            starts[startCount++] = i;
        } else if (line[i] == kFieldEnd) {
            if (endCount == ends.size()) return std::nullopt;
            ends[endCount++] = i;
        }
    }
    if (startCount != starts.size() || endCount != ends.size()) return std::nullopt;
    LogFields fields;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (ends[k] > starts[k]) fields[k] = line.substr(starts[k] + 1, ends[k] - starts[k] - 1);
    }
    return fields;
}

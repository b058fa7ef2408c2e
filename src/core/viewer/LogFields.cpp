#include "core/viewer/LogFields.h"

#include <cstdint>
#include <cstring>

#include "core/store/LogFileFormat.h"

namespace {

// Whether any of the eight bytes of `word` lies below 0x20, as both separators do. Text
// bytes are printable, so most words of a line pass this one test untouched.
bool HasControlByte(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    return ((word - kOnes * 0x20) & ~word & (kOnes * 0x80)) != 0;
}

class SeparatorPositions {
  public:
    // False once a fifth start or end turns up.
    bool Note(std::string_view line, size_t i) {
        if (line[i] == kFieldStart) return Add(starts, startCount, i);
        if (line[i] == kFieldEnd) return Add(ends, endCount, i);
        return true;
    }

    std::optional<LogFields> Fields(std::string_view line) const {
        if (startCount != starts.size() || endCount != ends.size()) return std::nullopt;
        LogFields fields;
        for (size_t k = 0; k < fields.size(); ++k) {
            if (ends[k] > starts[k])
                fields[k] = line.substr(starts[k] + 1, ends[k] - starts[k] - 1);
        }
        return fields;
    }

  private:
    static bool Add(std::array<size_t, 4>& positions, size_t& count, size_t i) {
        if (count == positions.size()) return false;
        positions[count++] = i;
        return true;
    }

    std::array<size_t, 4> starts{};
    std::array<size_t, 4> ends{};
    size_t startCount = 0;
    size_t endCount = 0;
};

}  // namespace

std::optional<LogFields> SplitLogFields(std::string_view line) {
    SeparatorPositions separators;
    size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, line.data() + i, sizeof word);
        if (!HasControlByte(word)) continue;
        for (size_t j = i; j < i + 8; ++j) {
            if (!separators.Note(line, j)) return std::nullopt;
        }
    }
    for (; i < line.size(); ++i) {
        if (!separators.Note(line, i)) return std::nullopt;
    }
    return separators.Fields(line);
}

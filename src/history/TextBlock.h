#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the text index holds of a block of lines: the lines with ids id >> kBits alike, their
// hosts and messages in IndexedText form, each ended by a line break. A piece in one line's
// host or message is in its block's text; the block's lines are then looked at one by one.
// Indexing blocks rather than lines makes the index a fraction of the size and the writer
// several times faster, as each trigram is kept once a block. A trigram across a line break
// is in no piece typed in a line.
class TextBlock {
  public:
    static constexpr int kBits = 7;
    static constexpr int64_t kLines = int64_t{1} << kBits;

    static int64_t Of(int64_t lineId) { return lineId >> kBits; }
    static int64_t FirstLine(int64_t block) { return block << kBits; }

    // Lines are added in the order of their ids.
    void Add(std::string_view host, std::string_view text);
    void Clear() { indexed.clear(); }
    bool Empty() const { return indexed.empty(); }
    const std::string& Text() const { return indexed; }

  private:
    std::string indexed;
};

#include "core/find/SubstringMatcher.h"

#include <bit>
#include <cstring>

#include "core/text/Cp1252Case.h"

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kEachHighBit = 0x8080808080808080;

unsigned char Lower(char c) {
    return kCp1252LowerCase[static_cast<unsigned char>(c)];
}

// How often a (lower-case) byte turns up in router log lines, roughly: digits, blanks and
// the punctuation of addresses and times most, then letters by their frequency in English
// text, then everything else. The scan looks for the piece's two rarest bytes first.
int Commonness(unsigned char lower) {
    constexpr std::string_view kLettersRareToCommon = "zqjxkvbpygfwmucldrhsnioate";
    if ((lower >= '0' && lower <= '9') ||
        std::string_view(" .:=-/").find(static_cast<char>(lower)) != std::string_view::npos) {
        return 100;
    }
    const size_t letter = kLettersRareToCommon.find(static_cast<char>(lower));
    if (letter != std::string_view::npos) return 50 + static_cast<int>(letter);
    return lower < 0x80 ? 10 : 0;
}

uint64_t WordAt(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of each byte of `word` that equals one of the two bytes `either` or `other`
// holds in every byte. A byte above a true match may be marked too (the borrow of the
// subtraction), never one below it; candidates are checked in full anyway.
uint64_t EqualBytes(uint64_t word, uint64_t either, uint64_t other) {
    const uint64_t x = word ^ either;
    const uint64_t y = word ^ other;
    return (((x - kEachByte) & ~x) | ((y - kEachByte) & ~y)) & kEachHighBit;
}

// Which of the eight loaded bytes the lowest marked one is, in text order.
size_t FirstMarkedByte(uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(marks)) / 8;
    }
}

uint64_t WithoutFirstMarkedByte(uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return marks & (marks - 1);
    } else {
        return marks & ~(uint64_t{1} << (63 - std::countl_zero(marks)));
    }
}

}  // namespace

SubstringMatcher::SubstringMatcher(std::string_view piece) {
    lowered.reserve(piece.size());
    for (char c : piece) lowered.push_back(static_cast<char>(Lower(c)));
    for (size_t i = 0; i < lowered.size(); ++i) {
        const int commonness = Commonness(static_cast<unsigned char>(lowered[i]));
        if (commonness < Commonness(static_cast<unsigned char>(lowered[rarest]))) {
            secondRarest = rarest;
            rarest = i;
        } else if (i != rarest &&
                   (secondRarest == rarest ||
                    commonness < Commonness(static_cast<unsigned char>(lowered[secondRarest])))) {
            secondRarest = i;
        }
    }
}

bool SubstringMatcher::Matches(std::string_view text) const {
    return Find(text, 0) != std::string_view::npos;
}

void SubstringMatcher::FindAll(std::string_view text, std::vector<TextMatch>& found,
                               size_t most) const {
    if (lowered.empty()) return;
    size_t from = 0;
    for (size_t count = 0; count < most; ++count) {
        const size_t at = Find(text, from);
        if (at == std::string_view::npos) return;
        from = at + lowered.size();
        found.push_back({at, from});
    }
}

std::unique_ptr<ITextMatcher> SubstringMatcher::Clone() const {
    return std::make_unique<SubstringMatcher>(*this);
}

bool SubstringMatcher::IsAt(std::string_view text, size_t at) const {
    for (size_t i = 0; i < lowered.size(); ++i) {
        if (Lower(text[at + i]) != static_cast<unsigned char>(lowered[i])) return false;
    }
    return true;
}

size_t SubstringMatcher::Find(std::string_view text, size_t from) const {
    if (lowered.size() > text.size() || from > text.size() - lowered.size()) {
        return std::string_view::npos;
    }
    if (lowered.empty()) return from;
    const size_t lastStart = text.size() - lowered.size();
    const auto rareLower = static_cast<unsigned char>(lowered[rarest]);
    const auto secondLower = static_cast<unsigned char>(lowered[secondRarest]);
    const uint64_t rareEither = kEachByte * rareLower;
    const uint64_t rareOther = kEachByte * kCp1252UpperCase[rareLower];
    const uint64_t secondEither = kEachByte * secondLower;
    const uint64_t secondOther = kEachByte * kCp1252UpperCase[secondLower];

    // Eight candidate starts at a time: those where the two rarest bytes of the piece are
    // in place, in either case. Every byte loaded lies within the text, since the piece
    // starting at the last of the eight still ends in it.
    size_t start = from;
    for (; start + 7 <= lastStart; start += 8) {
        uint64_t candidates =
            EqualBytes(WordAt(text.data() + start + rarest), rareEither, rareOther) &
            EqualBytes(WordAt(text.data() + start + secondRarest), secondEither, secondOther);
        for (; candidates != 0; candidates = WithoutFirstMarkedByte(candidates)) {
            const size_t at = start + FirstMarkedByte(candidates);
            if (IsAt(text, at)) return at;
        }
    }
    for (; start <= lastStart; ++start) {
        if (Lower(text[start + rarest]) == rareLower && IsAt(text, start)) return start;
    }
    return std::string_view::npos;
}

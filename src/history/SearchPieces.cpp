/*
 * Cuts a typed search into words and quoted phrases in one pass from left to right, `at` standing
 * at the first byte not yet taken.
 */
#include "history/SearchPieces.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SearchPieces(std::string_view typed) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < typed.size()) {
        if (IsBlank(typed[at])) {
            ++at;
            continue;
        }
        size_t end;
        std::string_view piece;
        if (typed[at] == '"') {
            end = typed.find('"', at + 1);
            if (end == std::string_view::npos) end = typed.size();
            piece = typed.substr(at + 1, end - at - 1);
            // After an open quote `end` is the size, so `at` lands one past it; the loop's `<`
            // ends there too.
            at = end + 1;
        } else {
            end = at;
            while (end < typed.size() && !IsBlank(typed[end]) && typed[end] != '"') ++end;
            piece = typed.substr(at, end - at);
            at = end;
        }
        if (!piece.empty()) pieces.emplace_back(piece);
    }
    return pieces;
}

/*
 * Lowers text to the form the index holds and builds trigram queries from pieces lowered the same
 * way, so that a match does not depend on the case typed.
 */
#include "history/IndexedText.h"

#include <set>

#include "core/text/Cp1252Case.h"

namespace {

// A query string: quoted, its quotes doubled.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted.push_back(c);
        if (c == '"') quoted.push_back('"');
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace

std::string IndexedText(std::string_view bytes) {
    std::string indexed;
    AppendIndexedText(indexed, bytes);
    return indexed;
}

void AppendIndexedText(std::string& indexed, std::string_view bytes) {
    for (char byte : bytes) {
        indexed.push_back(static_cast<char>(kCp1252LowerCase[static_cast<unsigned char>(byte)]));
    }
}

std::string TrigramQuery(const std::vector<std::string>& pieces) {
    std::set<std::string> trigrams;
    for (const std::string& piece : pieces) {
        // Adding to `at` keeps pieces under three bytes out; size() - 3 would wrap around for
        // them. "Abcd" gives "abc" AND "bcd", and the set drops repeated trigrams.
        for (size_t at = 0; at + 3 <= piece.size(); ++at) {
            trigrams.insert(IndexedText(std::string_view(piece).substr(at, 3)));
        }
    }
    std::string query;
    for (const std::string& trigram : trigrams) {
        if (!query.empty()) query += " AND ";
        query += Quoted(trigram);
    }
    return query;
}

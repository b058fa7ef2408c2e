#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the text index holds of a host or a message: its bytes in lower case (code page 1252's
// letters, as the live filter compares them). The index's tokenizer takes bytes as they are
// (BlockTrigrams).
std::string IndexedText(std::string_view bytes);
void AppendIndexedText(std::string& indexed, std::string_view bytes);

// The text index's query for blocks that may hold every piece: each trigram of each piece of
// three or more bytes, quoted, all of them required. Empty when no piece is that long: the index
// cannot narrow the search. The lines found still have to be checked for the pieces.
std::string TrigramQuery(const std::vector<std::string>& pieces);

/*
 * Appends the host and message of each line until Clear empties the block's text.
 */
#include "history/TextBlock.h"

#include "history/IndexedText.h"

void TextBlock::Add(std::string_view host, std::string_view text) {
    AppendIndexedText(indexed, host);
    indexed.push_back('\n');
    AppendIndexedText(indexed, text);
    indexed.push_back('\n');
}

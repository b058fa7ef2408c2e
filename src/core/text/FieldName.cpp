/*
 * Trims a label's end, drops one closing colon and trims again.
 */
#include "core/text/FieldName.h"

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
    const size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

std::string FieldNameOfLabel(std::string_view label) {
    std::string_view name = WithoutTrailingBlanks(label);
    // Only one colon goes: "Port::" gives "Port:". A label of blanks gives an empty name.
    if (name.ends_with(':')) name = WithoutTrailingBlanks(name.substr(0, name.size() - 1));
    return std::string(name);
}

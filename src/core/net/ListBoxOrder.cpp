#include "core/net/ListBoxOrder.h"

#include <algorithm>
#include <cctype>

namespace {

unsigned char Folded(char c) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

bool CaselessLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Folded(x) < Folded(y); });
}

}  // namespace

void SortAsListBox(std::vector<std::string>& texts) {
    std::stable_sort(texts.begin(), texts.end(), CaselessLess);
}

#pragma once

#include <string>
#include <string_view>

#include "core/listening/HistoryNote.h"

class LanguageTable;

// The note as UTF-8, its parts joined by `join`; empty when there is nothing to tell (history
// off by choice, or writing without a loss).
std::string HistoryNoteText(const HistoryNote& note, const LanguageTable& language,
                            std::string_view join);

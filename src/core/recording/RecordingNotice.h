#pragma once

#include <string>

#include "core/store/WrittenLines.h"

class LanguageTable;

// The notices the recording line shows for a few seconds, UTF-8: how many lines of which
// router a save put into which file, and the same for a recording its time limit ended.
std::string SavedNotice(const LanguageTable& language, const WrittenLines& saved);
std::string TimeLimitNotice(const LanguageTable& language, const WrittenLines& recorded);

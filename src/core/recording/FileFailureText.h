#pragma once

#include <string>

#include "core/store/FileFailure.h"

class LanguageTable;

// The message that tells the user a log file could not be written: which file, what the
// monitor was doing, and the system's reason. UTF-8.
std::string FileFailureText(const LanguageTable& language, const FileFailure& failure);

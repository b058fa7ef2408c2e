#pragma once

#include <string>

#include "core/files/PrivateFolder.h"

class LanguageTable;

// Why the monitor does not start, as the user reads it (UTF-8): the folder or file that another
// user could have planted, or that could not be used, and what is wrong with it.
std::string SingleInstanceRefusalText(const LanguageTable& language, const PrivacyCheck& refusal);

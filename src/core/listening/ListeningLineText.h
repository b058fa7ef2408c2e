#pragma once

#include <string>

#include "core/listening/ListeningState.h"

class LanguageTable;

// The line under the log pages, as UTF-8: where the monitor listens (or why it cannot, with
// what the user can do), then each part that has something to say, joined by " · ".
std::string ListeningLineText(const ListeningState& state, const LanguageTable& language);

// Why a port cannot be listened on and what the user can do, after ": "; empty when there is
// nothing to say.
std::string ListenFailureText(ListenResult result, const LanguageTable& language);

#pragma once

#include <string>

#include "core/forward/ForwardConfig.h"

class LanguageTable;

// A UTF-8 sentence for the user that names the forwarding value by the label of its field in
// Setup, followed by its name in the settings file, and says what is wrong with it, e.g.
// `Port (ForwardPort) "70000" is not a port number (1-65535).`
std::string ForwardProblemText(const ForwardProblem& problem, const LanguageTable& language);

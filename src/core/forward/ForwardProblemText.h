#pragma once

#include <string>

#include "forward/ForwardConfig.h"

class LanguageTable;

// A UTF-8 sentence for the user that names the forwarding value and says what is wrong with
// it, e.g. `ForwardPort "70000" is not a port number (1-65535)`.
std::string ForwardProblemText(const ForwardProblem& problem, const LanguageTable& language);

#pragma once

#include <string>

#include "core/forward/ForwardStatus.h"

class LanguageTable;

// The listening line's words on forwarding, UTF-8; empty while forwarding is off.
std::string ForwardStatusText(const ForwardStatus& status, const LanguageTable& language);

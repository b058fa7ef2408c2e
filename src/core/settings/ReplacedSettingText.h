#pragma once

#include <string>
#include <vector>

#include "core/settings/ReplacedSetting.h"

class LanguageTable;

// The listening line's words on stored ports the monitor replaced by their defaults, UTF-8,
// one sentence a value joined by " · " (e.g. `Syslog port (Port) 70000 in the settings file
// is not a port number (1-65535); 514 is used`); empty when none was replaced.
std::string ReplacedSettingText(const std::vector<ReplacedSetting>& replaced,
                                const LanguageTable& language);

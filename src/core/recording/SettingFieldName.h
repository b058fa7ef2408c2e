#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

class LanguageTable;

// Each settings value's name and the language key of its field's label in Setup.
using FieldLabelKeys = std::span<const std::pair<std::string_view, std::string_view>>;

// A settings value as the user meets it: the field as Setup labels it, then the value's name
// in the settings file for whoever edits that file ("Port (ForwardPort)"); the name alone
// for a value no field shows.
std::string SettingFieldName(const std::string& valueName, FieldLabelKeys labels,
                             const LanguageTable& language);

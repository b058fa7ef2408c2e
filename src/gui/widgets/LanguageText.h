#pragma once

#include <QString>
#include <string_view>

class LanguageTable;

// 8-bit code-page text from the language files or the network, as a QString.
QString FromCp1252(std::string_view text);

// The text of `key` in the language table.
QString LanguageText(const LanguageTable& table, std::string_view key);

// What a log list shows in `column` of a row: the time, the host or the message. Built only
// when the row is drawn.
QString LogColumnText(int column, std::string_view time, std::string_view host,
                      std::string_view text);

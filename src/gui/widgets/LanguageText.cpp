/*
 * Turns code page 1252 bytes into QStrings; the language table's texts and the log columns both go
 * through FromCp1252.
 */
#include "gui/widgets/LanguageText.h"

#include "core/text/Cp1252.h"
#include "core/text/LanguageTable.h"

QString FromCp1252(std::string_view text) {
    // ASCII bytes mean the same in Latin-1, so such text skips the intermediate UTF-8 string.
    if (IsAscii(text)) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString LanguageText(const LanguageTable& table, std::string_view key) {
    return FromCp1252(table.GetText(key));
}

QString LogColumnText(int column, std::string_view time, std::string_view host,
                      std::string_view text) {
    switch (column) {
        case 0:
            return FromCp1252(time);
        case 1:
            return FromCp1252(host);
        // Column 2, the message, and also whatever number is out of range.
        default:
            return FromCp1252(text);
    }
}

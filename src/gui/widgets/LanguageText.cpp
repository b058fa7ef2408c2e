#include "widgets/LanguageText.h"

#include "text/Cp1252.h"
#include "text/LanguageTable.h"

QString FromCp1252(std::string_view text) {
    if (IsAscii(text)) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString LanguageText(const LanguageTable& table, std::string_view key) {
    return FromCp1252(table.GetText(key));
}

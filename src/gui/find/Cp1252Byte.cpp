#include "gui/find/Cp1252Byte.h"

#include <QHash>

#include <string_view>

#include "gui/widgets/LanguageText.h"

std::optional<char> Cp1252Byte(QChar c) {
    // Bytes below 0x80 and from 0xA0 are their own code points; the others are taken from
    // the conversion the lists show rows by, so that both agree.
    static const QHash<char16_t, char> kBetween80And9F = [] {
        QHash<char16_t, char> bytes;
        for (int byte = 0x80; byte <= 0x9F; ++byte) {
            const char b = static_cast<char>(byte);
            bytes.insert(FromCp1252(std::string_view(&b, 1)).at(0).unicode(), b);
        }
        return bytes;
    }();
    const char16_t code = c.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    const auto found = kBetween80And9F.constFind(code);
    if (found == kBetween80And9F.constEnd()) return std::nullopt;
    return *found;
}

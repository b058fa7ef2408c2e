#include "gui/find/Cp1252Pattern.h"

#include <QList>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "gui/find/Cp1252Byte.h"
#include "gui/widgets/LanguageText.h"

namespace {

// A class of nothing: never matches, and takes a quantifier as any group does.
constexpr std::string_view kNever = "(?:(?!))";
// A negated class of nothing: any byte.
constexpr std::string_view kAnyByte = "[\\x00-\\xff]";
// The vertical spaces a row can hold, without 0x85.
constexpr std::string_view kVerticalSpaces = "\\n\\x0b\\f\\r";

// The character the lists show for each byte.
const std::array<char32_t, 256>& ShownCharacters() {
    static const std::array<char32_t, 256> kShown = [] {
        std::array<char32_t, 256> shown{};
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            shown[static_cast<size_t>(byte)] = FromCp1252(std::string_view(&b, 1)).at(0).unicode();
        }
        return shown;
    }();
    return kShown;
}

std::optional<unsigned char> ByteOf(char32_t character) {
    if (character > 0xFFFF) return std::nullopt;
    const std::optional<char> byte = Cp1252Byte(QChar(static_cast<char16_t>(character)));
    if (!byte) return std::nullopt;
    return static_cast<unsigned char>(*byte);
}

bool IsAsciiAlnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<char32_t> DigitValue(char32_t c, int base) {
    int value = 16;
    if (c >= '0' && c <= '9') value = static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') value = static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F') value = static_cast<int>(c - 'A') + 10;
    if (value >= base) return std::nullopt;
    return static_cast<char32_t>(value);
}

// A byte as a literal wherever it stands, in a class or outside.
void AppendLiteral(std::string& out, unsigned char byte) {
    if (IsAsciiAlnum(byte) || byte >= 0xA0) {
        out.push_back(static_cast<char>(byte));
    } else if (byte > ' ' && byte < 0x7F) {
        out.push_back('\\');
        out.push_back(static_cast<char>(byte));
    } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x{%02x}", byte);
        out += escaped;
    }
}

struct Scan {
    std::u32string pattern;
    qsizetype at = 0;
    std::string out;
    bool quoted = false;
    // In a class: where its "[" is written and what it holds so far.
    bool inClass = false;
    bool negated = false;
    size_t classStart = 0;
    bool classHasMembers = false;

    bool AtEnd() const { return at >= Size(); }
    qsizetype Size() const { return static_cast<qsizetype>(pattern.size()); }
    char32_t Peek(qsizetype ahead = 0) const {
        return at + ahead < Size() ? pattern[static_cast<size_t>(at + ahead)] : U'\0';
    }
    bool LooksAt(std::u32string_view text) const {
        for (size_t i = 0; i < text.size(); ++i) {
            if (Peek(static_cast<qsizetype>(i)) != text[i]) return false;
        }
        return true;
    }
    void CopyOne() {
        const std::optional<unsigned char> byte = ByteOf(Peek());
        ++at;
        if (byte) out.push_back(static_cast<char>(*byte));
    }
};

// The character of the digits from `at` up to `close` (none for a brace form) in `base`;
// none when they are not all digits or are too many.
std::optional<char32_t> ReadNumber(Scan& scan, int base, char32_t close, int mostDigits) {
    qsizetype end = scan.at;
    char32_t value = 0;
    int digits = 0;
    for (; end < scan.Size() && digits < mostDigits; ++end, ++digits) {
        const std::optional<char32_t> digit = DigitValue(scan.Peek(end - scan.at), base);
        if (!digit) break;
        value = value * static_cast<char32_t>(base) + *digit;
    }
    if (digits == 0) return std::nullopt;
    if (close != U'\0') {
        if (scan.Peek(end - scan.at) != close) return std::nullopt;
        ++end;
    }
    scan.at = end;
    return value;
}

// The character an escape at `at` (its backslash) stands for, past it; none, with `at` left
// alone, for an escape that stands for no one character.
std::optional<char32_t> ReadEscapedCharacter(Scan& scan) {
    const char32_t letter = scan.Peek(1);
    const qsizetype start = scan.at;
    std::optional<char32_t> character;
    if (!IsAsciiAlnum(letter) && scan.at + 1 < scan.Size()) {
        scan.at += 2;
        return letter;
    }
    if (letter == 'x' && scan.Peek(2) == '{') {
        scan.at += 3;
        character = ReadNumber(scan, 16, U'}', 8);
    } else if (letter == 'x') {
        scan.at += 2;
        character = ReadNumber(scan, 16, U'\0', 2);
    } else if (letter == 'o' && scan.Peek(2) == '{') {
        scan.at += 3;
        character = ReadNumber(scan, 8, U'}', 11);
    } else if (scan.LooksAt(U"\\N{U+")) {
        scan.at += 5;
        character = ReadNumber(scan, 16, U'}', 8);
    }
    if (!character) scan.at = start;
    return character;
}

// An escape that stands for no one character (\d, \p{L}, \1, \g{name}, \cX ...), as it is.
void CopyEscape(Scan& scan) {
    const char32_t letter = scan.Peek(1);
    scan.CopyOne();
    if (scan.AtEnd()) return;
    scan.CopyOne();
    if (letter == 'c' && !scan.AtEnd()) {
        scan.CopyOne();
    } else if (scan.Peek() == '{') {
        while (!scan.AtEnd() && scan.Peek() != '}') scan.CopyOne();
        if (!scan.AtEnd()) scan.CopyOne();
    } else if ((letter == 'p' || letter == 'P') && !scan.AtEnd()) {
        scan.CopyOne();
    }
}

// A character outside a class: its byte, or what never matches.
void AppendOutside(Scan& scan, char32_t character) {
    const std::optional<unsigned char> byte = ByteOf(character);
    if (byte) {
        AppendLiteral(scan.out, *byte);
    } else {
        scan.out += kNever;
    }
}

void AppendToClass(Scan& scan, std::string_view members) {
    scan.out += members;
    scan.classHasMembers = true;
}

// The bytes whose characters lie from `first` to `last`, as runs.
void AppendRange(Scan& scan, char32_t first, char32_t last) {
    if (first > last) {
        // Refused by PCRE2 with the reason it gives for the range as typed.
        return AppendToClass(scan, "\\x{2}-\\x{1}");
    }
    const std::array<char32_t, 256>& shown = ShownCharacters();
    for (int byte = 0; byte < 256; ++byte) {
        if (shown[byte] < first || shown[byte] > last) continue;
        int end = byte;
        while (end + 1 < 256 && shown[end + 1] >= first && shown[end + 1] <= last) ++end;
        std::string run;
        AppendLiteral(run, static_cast<unsigned char>(byte));
        if (end > byte) {
            run.push_back('-');
            AppendLiteral(run, static_cast<unsigned char>(end));
        }
        AppendToClass(scan, run);
        byte = end;
    }
}

// [:alpha:], or the [.x.] and [=x=] that PCRE2 refuses.
bool AtPosixClass(const Scan& scan) {
    return scan.Peek() == '[' &&
           (scan.Peek(1) == ':' || scan.Peek(1) == '.' || scan.Peek(1) == '=');
}

// A class member that is one character, written or escaped; none, with `at` left alone,
// for anything else.
std::optional<char32_t> ReadClassCharacter(Scan& scan) {
    if (scan.AtEnd()) return std::nullopt;
    const char32_t c = scan.Peek();
    if (c == '\\') return ReadEscapedCharacter(scan);
    if (c == ']' || AtPosixClass(scan)) return std::nullopt;
    ++scan.at;
    return c;
}

void OpenClass(Scan& scan) {
    scan.inClass = true;
    scan.classStart = scan.out.size();
    scan.classHasMembers = false;
    scan.out.push_back('[');
    ++scan.at;
    scan.negated = scan.Peek() == '^';
    if (scan.negated) scan.CopyOne();
    // A "]" first is a member, not the end.
    if (scan.Peek() == ']') {
        ++scan.at;
        AppendToClass(scan, "\\]");
    }
}

void CloseClass(Scan& scan) {
    ++scan.at;
    scan.inClass = false;
    if (scan.classHasMembers) {
        scan.out.push_back(']');
        return;
    }
    // Every member was a character the code page lacks.
    scan.out.resize(scan.classStart);
    scan.out += scan.negated ? kAnyByte : kNever;
}

void ScanInClass(Scan& scan) {
    const char32_t c = scan.Peek();
    if (c == ']') return CloseClass(scan);
    if (AtPosixClass(scan)) {
        // As it is.
        while (!scan.AtEnd() && scan.Peek() != ']') scan.CopyOne();
        if (!scan.AtEnd()) scan.CopyOne();
        scan.classHasMembers = true;
        return;
    }
    if (scan.LooksAt(U"\\v")) {
        scan.at += 2;
        return AppendToClass(scan, kVerticalSpaces);
    }
    if (scan.LooksAt(U"\\V")) {
        scan.at += 2;
        return AppendToClass(scan, "\\x00-\\x09\\x0e-\\xff");
    }
    const std::optional<char32_t> first = ReadClassCharacter(scan);
    if (!first) {
        CopyEscape(scan);
        scan.classHasMembers = true;
        return;
    }
    if (scan.Peek() == '-' && scan.Peek(1) != ']') {
        const qsizetype dash = scan.at;
        ++scan.at;
        if (const std::optional<char32_t> last = ReadClassCharacter(scan)) {
            return AppendRange(scan, *first, *last);
        }
        scan.at = dash;
    }
    AppendRange(scan, *first, *first);
}

void ScanOutside(Scan& scan) {
    const char32_t c = scan.Peek();
    if (c == '[') return OpenClass(scan);
    if (scan.LooksAt(U"(?#")) {
        while (!scan.AtEnd() && scan.Peek() != ')') scan.CopyOne();
        return;
    }
    if (c != '\\') {
        ++scan.at;
        const std::optional<unsigned char> byte = ByteOf(c);
        if (byte) {
            scan.out.push_back(static_cast<char>(*byte));
        } else {
            scan.out += kNever;
        }
        return;
    }
    const char32_t letter = scan.Peek(1);
    if (letter == 'v' || letter == 'V' || letter == 'R') {
        scan.at += 2;
        if (letter == 'R') scan.out += "(?>\\r\\n|";
        scan.out += letter == 'V' ? "[^" : "[";
        scan.out += kVerticalSpaces;
        scan.out += "]";
        if (letter == 'R') scan.out += ")";
        return;
    }
    if (const std::optional<char32_t> character = ReadEscapedCharacter(scan)) {
        return AppendOutside(scan, *character);
    }
    CopyEscape(scan);
}

// Between \Q and \E: each character literal, so its byte as it is.
void ScanQuoted(Scan& scan) {
    if (scan.LooksAt(U"\\E")) {
        scan.quoted = false;
        scan.at += 2;
        scan.out += "\\E";
        return;
    }
    const std::optional<unsigned char> byte = ByteOf(scan.Peek());
    ++scan.at;
    if (byte) {
        scan.out.push_back(static_cast<char>(*byte));
        if (scan.inClass) scan.classHasMembers = true;
    } else if (!scan.inClass) {
        scan.out += "\\E";
        scan.out += kNever;
        scan.out += "\\Q";
    }
}

}  // namespace

std::string Cp1252Pattern(const QString& pattern) {
    Scan scan;
    for (const uint character : pattern.toUcs4()) scan.pattern.push_back(character);
    scan.out.reserve(static_cast<size_t>(pattern.size()));
    while (!scan.AtEnd()) {
        if (scan.quoted) {
            ScanQuoted(scan);
        } else if (scan.LooksAt(U"\\Q")) {
            scan.quoted = true;
            scan.at += 2;
            scan.out += "\\Q";
        } else if (scan.inClass) {
            ScanInClass(scan);
        } else {
            ScanOutside(scan);
        }
    }
    return scan.out;
}

bool LooksAtTheWholeText(const QString& pattern) {
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '\\') continue;
        const QChar next = pattern[++i];
        if (next == 'A' || next == 'z' || next == 'Z' || next == 'G') return true;
    }
    return false;
}

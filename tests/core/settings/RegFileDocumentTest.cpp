/*
 * Tests the parser and writer of registry text files, working on strings alone without touching
 * the disk. Tables of single lines and of whole headers fix what Parse accepts: an unknown header
 * refuses the document, while a bad line costs just its own value. The write tests then change a
 * parsed document through AddKey, SetValue and DeleteValue and compare the text from Serialize, or
 * parse that text again and compare the values. Together they hold the rule that lines nobody
 * changed survive a rewrite.
 */
#include "core/settings/RegFileDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog";

// Puts the lines under a version 4 header and the key that kKey names. No line break is added
// after them, so a case decides for itself how the text ends.
std::string FileWith(const std::string& lines) {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n" + lines;
}

// Takes the bytes as they are, with no check that they suit the type. That allows a string without
// its closing NUL or a dword of two bytes.
RegValue Typed(uint32_t type, std::string data) {
    return {type, std::move(data)};
}

// One line of a file and what must be found under valueName. A value of nullopt means that the
// line yields nothing, though the document around it still parses.
struct ValueCase {
    const char* name;
    std::string line;
    std::string valueName;
    std::optional<RegValue> value;
};

class RegFileDocumentValue : public testing::TestWithParam<ValueCase> {};

TEST_P(RegFileDocumentValue, ReadsLineAsValue) {
    const std::optional<RegFileDocument> document =
        RegFileDocument::Parse(FileWith(GetParam().line));
    // Asserted for the malformed lines as well: a line that cannot be read must not make the whole
    // file unreadable.
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Value(kKey, GetParam().valueName), GetParam().value);
}

// A dword takes up to eight hex digits: 202 gives 2 * 256 + 2 = 514, while nine digits are refused
// even when the first are zeros. In strings a backslash may stand before a quote or another
// backslash, so the \t in C:\temp voids the value. The number in hex(b) is the type, itself in
// hex, hence 11. The literals with \xE7 are split because the following a would otherwise be read
// as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    RegFileLines, RegFileDocumentValue,
    testing::Values(
        ValueCase{"Dword", "\"Port\"=dword:00000202", "Port", RegValue::Dword(514)},
        ValueCase{"DwordUpperCaseAllBits", "\"Port\"=DWORD:FFFFFFFF", "Port",
                  RegValue::Dword(0xFFFFFFFF)},
        ValueCase{"DwordFewerDigits", "\"Port\"=dword:202", "Port", RegValue::Dword(514)},
        ValueCase{"DwordNineDigits", "\"Port\"=dword:000000202", "Port", std::nullopt},
        ValueCase{"DwordNoDigits", "\"Port\"=dword:", "Port", std::nullopt},
        ValueCase{"DwordSigned", "\"Port\"=dword:-1", "Port", std::nullopt},
        ValueCase{"DwordNotHex", "\"Port\"=dword:0000020g", "Port", std::nullopt},
        ValueCase{"BlanksAroundEquals", "  \"Port\" = dword:00000001  ", "Port",
                  RegValue::Dword(1)},
        ValueCase{"NameCaseIgnored", "\"port\"=dword:00000001", "PORT", RegValue::Dword(1)},
        ValueCase{"String", "\"RelayIP\"=\"127.0.0.1\"", "RelayIP", RegValue::String("127.0.0.1")},
        ValueCase{"StringEscapes", R"("Path"="C:\\Program Files\\\"q\"")", "Path",
                  RegValue::String(R"(C:\Program Files\"q")")},
        ValueCase{"StringHighBytes",
                  "\"T\"=\"Fran\xE7"
                  "ais\"",
                  "T",
                  RegValue::String("Fran\xE7"
                                   "ais")},
        ValueCase{"StringUnknownEscape", R"("Path"="C:\temp")", "Path", std::nullopt},
        ValueCase{"StringUnterminated", "\"RelayIP\"=\"127.0.0.1", "RelayIP", std::nullopt},
        ValueCase{"StringTrailingJunk", "\"RelayIP\"=\"1\" 2", "RelayIP", std::nullopt},
        ValueCase{"NameEscapes", R"("A\"B"=dword:00000001)", "A\"B", RegValue::Dword(1)},
        ValueCase{"DefaultValue", "@=\"x\"", "", RegValue::String("x")},
        ValueCase{"Binary", "\"B\"=hex:01,ff, 0a", "B", Typed(RegValue::kBinary, "\x01\xff\x0a")},
        ValueCase{"BinaryEmpty", "\"B\"=hex:", "B", Typed(RegValue::kBinary, "")},
        ValueCase{"BinaryBadByte", "\"B\"=hex:01,zz", "B", std::nullopt},
        ValueCase{"BinaryByteTooWide", "\"B\"=hex:123", "B", std::nullopt},
        ValueCase{"BinaryTrailingComma", "\"B\"=hex:01,", "B", std::nullopt},
        ValueCase{"TypedHex", "\"E\"=hex(2):41,00", "E", Typed(2, std::string("A\0", 2))},
        ValueCase{"TypedHexQword", "\"Q\"=hex(b):01,00,00,00,00,00,00,00", "Q",
                  Typed(11, std::string("\1\0\0\0\0\0\0\0", 8))},
        ValueCase{"TypedHexUnclosed", "\"E\"=hex(2:41", "E", std::nullopt},
        ValueCase{"Continuation", "\"B\"=hex:01,02,\\\r\n  03,04", "B",
                  Typed(RegValue::kBinary, "\x01\x02\x03\x04")},
        ValueCase{"DeletionMarker", "\"Port\"=-", "Port", std::nullopt},
        ValueCase{"NoEquals", "\"Port\" dword:00000001", "Port", std::nullopt},
        ValueCase{"Comment", ";\"Port\"=dword:00000001", "Port", std::nullopt},
        ValueCase{"LineFeedOnly", "\"A\"=dword:00000001\n\"B\"=dword:00000002\n", "B",
                  RegValue::Dword(2)},
        ValueCase{"LaterDuplicateWins", "\"P\"=dword:00000001\r\n\"p\"=dword:00000002", "P",
                  RegValue::Dword(2)}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// What a whole text must give. The hasKey field counts just when readable is true, since a refused
// text leaves no document to ask.
struct HeaderCase {
    const char* name;
    std::string text;
    bool readable;
    bool hasKey;
};

class RegFileDocumentHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(RegFileDocumentHeader, OnlyKnownHeadersOpenAFile) {
    const std::optional<RegFileDocument> document = RegFileDocument::Parse(GetParam().text);
    ASSERT_EQ(document.has_value(), GetParam().readable);
    if (document) {
        EXPECT_EQ(document->HasKey(kKey), GetParam().hasKey);
    }
}

// Blank text is readable and has no key, whereas text whose first line is no known header is
// refused outright. A UTF-8 byte order mark is skipped, but UTF-16 is not understood. A key line
// with a leading minus or without its closing bracket opens no key. The texts with NUL bytes pass
// their length, as they would otherwise end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    RegFileHeaders, RegFileDocumentHeader,
    testing::Values(
        HeaderCase{"Version4",
                   "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n", true,
                   true},
        HeaderCase{"Version5",
                   "Windows Registry Editor Version "
                   "5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n",
                   true, true},
        HeaderCase{"KeyCaseIgnored", "REGEDIT4\n[hkey_local_machine\\software\\halvane\\syslog]\n",
                   true, true},
        HeaderCase{"ByteOrderMark",
                   "\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n", true,
                   true},
        HeaderCase{"BlankText", " \r\n\n", true, false},
        HeaderCase{"DeletedKeyIsNoKey",
                   "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n", true, false},
        HeaderCase{"UnclosedKeyIsNoKey",
                   "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog\n", true, false},
        HeaderCase{"NoHeader", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n", false, false},
        HeaderCase{"Utf16", std::string("\xFF\xFEW\0i\0n\0", 8), false, false},
        HeaderCase{"Binary", std::string("\0\1\2\3\n\xff", 6), false, false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(RegFileDocumentWrite, NewDocumentInRegistryFileForm) {
    RegFileDocument document = *RegFileDocument::Parse("");
    ASSERT_TRUE(document.AddKey(kKey));
    document.SetValue(kKey, "Port", RegValue::Dword(514));
    document.SetValue(kKey, "RelayIP", RegValue::String("127.0.0.1"));
    // 514 is 0x202, padded to eight digits. Values stand in the order they were set, lines end in
    // CR LF, and a blank line closes the key.
    EXPECT_EQ(document.Serialize(),
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
              "\"Port\"=dword:00000202\r\n\"RelayIP\"=\"127.0.0.1\"\r\n\r\n");
}

// Values whose form must survive a write and a read: each is set, the text written, read
// again, and compared.
TEST(RegFileDocumentWrite, EveryValueReadsBackAsWritten) {
    // Each entry strains the text form in its own way: a dword with its top bit set, quotes and
    // backslashes in both name and data, bytes above ASCII, a line break that would split a quoted
    // string, strings with an inner or a missing NUL, and a dword of two bytes. The type and the
    // exact bytes must come back, whatever form the writer picks. The last entry has no name and
    // is the default value of the key.
    const std::vector<std::pair<std::string, RegValue>> values = {
        {"Dword", RegValue::Dword(0x80000001)},
        {"Quoted \"name\" \\", RegValue::String(R"(a "b" \c\)")},
        {"HighBytes", RegValue::String("Stra\xDF"
                                       "e")},
        {"Empty", RegValue::String("")},
        {"LineBreak", RegValue::String("two\r\nlines")},
        {"InnerNul", Typed(RegValue::kString, std::string("a\0b\0", 4))},
        {"NoNul", Typed(RegValue::kString, "abc")},
        {"ShortDword", Typed(RegValue::kDword, "\1\2")},
        {"Binary", Typed(RegValue::kBinary, std::string("\0\xff", 2))},
        {"Typed", Typed(0x7, std::string("a\0\0", 3))},
        {"", RegValue::String("default")},
    };
    RegFileDocument document = *RegFileDocument::Parse("");
    document.AddKey(kKey);
    for (const auto& [name, value] : values) ASSERT_TRUE(document.SetValue(kKey, name, value));

    const std::string text = document.Serialize();
    const std::optional<RegFileDocument> reread = RegFileDocument::Parse(text);
    ASSERT_TRUE(reread);
    for (const auto& [name, value] : values) EXPECT_EQ(reread->Value(kKey, name), value) << name;
    // Parsing and writing once more changes no byte, so repeated saves do not make the file drift.
    EXPECT_EQ(reread->Serialize(), text);
}

// A value line that ends in a backslash continues onto nothing when no line follows, or a
// blank line or a key does. Written back with a value added after it, the file reads the same.
TEST(RegFileDocumentWrite, LineEndingInBackslashContinuesOntoNoBlankLineOrKey) {
    // In the third case this key line follows the backslash. It names the same key again, so C is
    // still found under kKey.
    const std::string key = "[" + std::string(kKey) + "]";
    const std::vector<std::pair<std::string, std::optional<RegValue>>> cases = {
        {"\"A\"=\"b\"\\", std::nullopt},
        {"\"A\"=\"b\"\\\r\n\r\n\"C\"=\"d\"", RegValue::String("d")},
        {"\"A\"=hex:01,\\\r\n" + key + "\r\n\"C\"=\"d\"", RegValue::String("d")},
    };
    for (const auto& [lines, c] : cases) {
        std::optional<RegFileDocument> document = RegFileDocument::Parse(FileWith(lines));
        ASSERT_TRUE(document);
        // A is lost in each case: its line wants a continuation that does not come, and what it
        // holds is no complete value. The line after it must not be drawn in, or C would be lost
        // too.
        EXPECT_EQ(document->Value(kKey, "A"), std::nullopt) << lines;
        EXPECT_EQ(document->Value(kKey, "C"), c) << lines;
        // This is the risky step. In the first case the line of A is the last one, so N written
        // straight after its backslash would be read back as part of A.
        ASSERT_TRUE(document->SetValue(kKey, "N", RegValue::Dword(1)));

        const std::optional<RegFileDocument> reread = RegFileDocument::Parse(document->Serialize());
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->Value(kKey, "A"), std::nullopt) << lines;
        EXPECT_EQ(reread->Value(kKey, "C"), c) << lines;
        EXPECT_EQ(reread->Value(kKey, "N"), RegValue::Dword(1)) << lines;
    }
}

TEST(RegFileDocumentWrite, ChangesOnlyTheLinesOfChangedValues) {
    // The text mixes what a rewrite could damage: a comment, another key with a Port of its own, a
    // value continued over two lines, and a line that is no value. It also has the version 5
    // header and bare line feeds.
    const std::string original =
        "Windows Registry Editor Version 5.00\n"
        "; written by hand\n"
        "\n"
        "[HKEY_CURRENT_USER\\Other]\n"
        "\"Port\"=dword:00000001\n"
        "\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n"
        "\"Extra\"=hex:01,02,\\\n"
        "  03\n"
        "garbage that is no value\n"
        "\"Port\"=dword:00000202\n"
        "\"Messages\"=dword:000003e8\n";
    RegFileDocument document = *RegFileDocument::Parse(original);
    // 2000 is 0x7d0, so the Port line becomes dword:000007d0 in its old place. The Port of the
    // other key has to stay 1.
    document.SetValue(kKey, "Port", RegValue::Dword(2000));
    document.SetValue(kKey, "RelayIP", RegValue::String("10.0.0.1"));
    document.DeleteValue(kKey, "Messages");

    // The header becomes REGEDIT4 and line ends become CR LF, but the remaining untouched lines
    // keep their text and order. RelayIP is new and goes to the end of its key, where the removed
    // Messages line leaves no gap.
    EXPECT_EQ(document.Serialize(),
              "REGEDIT4\r\n"
              "; written by hand\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Other]\r\n"
              "\"Port\"=dword:00000001\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
              "\"Extra\"=hex:01,02,\\\r\n"
              "  03\r\n"
              "garbage that is no value\r\n"
              "\"Port\"=dword:000007d0\r\n"
              "\"RelayIP\"=\"10.0.0.1\"\r\n"
              "\r\n");
}

TEST(RegFileDocumentWrite, DuplicateKeysAndValuesActInTheirLastPlace) {
    RegFileDocument document = *RegFileDocument::Parse(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n\"Port\"=dword:00000001\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\n\"Port\"=dword:00000002\n");
    // Both places hold a Port, 1 and then 2. The later one is what reads see, so it is the one
    // that becomes 3, and the new Relay joins it there while the first place keeps its 1.
    document.SetValue(kKey, "Port", RegValue::Dword(3));
    document.SetValue(kKey, "Relay", RegValue::Dword(1));
    EXPECT_EQ(document.Value(kKey, "Port"), RegValue::Dword(3));
    EXPECT_EQ(document.Serialize(),
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
              "\"Port\"=dword:00000001\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"
              "\"Port\"=dword:00000003\r\n\"Relay\"=dword:00000001\r\n\r\n");
    // Deleting has to take out both Port lines. If just the last went, the older 1 from the first
    // place would come back to light.
    EXPECT_TRUE(document.DeleteValue(kKey, "port"));
    EXPECT_FALSE(document.Value(kKey, "Port"));
}

TEST(RegFileDocumentWrite, RefusesWhatCannotStandInTheFile) {
    RegFileDocument document = *RegFileDocument::Parse("");
    // SetValue does not create a key on the way; AddKey has to come first.
    EXPECT_FALSE(document.SetValue(kKey, "Port", RegValue::Dword(1)));  // no such key
    EXPECT_FALSE(document.DeleteValue(kKey, "Port"));
    // Written out, this name would end its line early and open a second key called B. The bracket
    // in the next name would close the key line too soon.
    EXPECT_FALSE(document.AddKey("A\r\n[B]"));
    EXPECT_FALSE(document.AddKey("A]"));
    document.AddKey(kKey);
    EXPECT_FALSE(document.SetValue(kKey, "two\nlines", RegValue::Dword(1)));
    // Deleting an absent value succeeds once the key exists, unlike the same request above, which
    // failed for want of the key.
    EXPECT_TRUE(document.DeleteValue(kKey, "Absent"));
}

}  // namespace

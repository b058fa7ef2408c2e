#include "core/text/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Conversion {
    std::string utf8;
    std::u16string utf16;
};

// Texts that convert both ways unchanged, from plain ASCII to a surrogate pair.
class Utf16RoundTrip : public testing::TestWithParam<Conversion> {};

TEST_P(Utf16RoundTrip, BothWays) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    testing::Values(Conversion{"", u""},
                    Conversion{"C:\\Logs\\router.log", u"C:\\Logs\\router.log"},
                    Conversion{std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Conversion{"\xC3\x9C"
                               "berwachung",
                               u"\u00DCberwachung"},
                    Conversion{"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
                    Conversion{"\xEF\xBF\xBF", u"\uFFFF"},
                    Conversion{"\xF0\x9F\x98\x80", u"\U0001F600"},
                    Conversion{"\xF4\x8F\xBF\xBF", u"\U0010FFFF"}));

// Bytes that are no UTF-8 become one U+FFFD each, and the text after them survives.
TEST(Utf16, BrokenUtf8BecomesReplacementCharacters) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},                                // a stray continuation byte
        {"a\xC0\xAFz", u"a\uFFFD\uFFFDz"},                      // an overlong slash
        {"a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz"},            // an encoded surrogate
        {"a\xF4\x90\x80\x80z", u"a\uFFFD\uFFFD\uFFFD\uFFFDz"},  // past U+10FFFF
        {"a\xE6\x97", u"a\uFFFD\uFFFD"},                        // cut short at the end
        {"\xE6z", u"\uFFFDz"},                                  // cut short by an ASCII byte
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD83D, u'z'}), "a\xEF\xBF\xBDz");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00, u'z'}), "\xEF\xBF\xBDz");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");
}

}  // namespace

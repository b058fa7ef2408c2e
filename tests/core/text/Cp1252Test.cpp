/*
 * Checks that Windows-1252 bytes come out as UTF-8: ASCII unchanged, 0x80 and 0x9F as U+20AC and
 * U+0178, and 0xE9 as U+00E9.
 */
#include <gtest/gtest.h>

#include "core/text/Cp1252.h"

TEST(Cp1252, ConvertsEachRangeOfTheCodePage) {
    EXPECT_EQ(Cp1252ToUtf8("plain"), "plain");
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");  // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\u0178");  // Y with diaeresis
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\u0081");  // undefined: kept as is
    EXPECT_EQ(Cp1252ToUtf8("Fen\xEAtre \xE9t\xE9"), "Fen\u00EAtre \u00E9t\u00E9");
    EXPECT_EQ(Cp1252ToUtf8("\xFF"), "\u00FF");
    EXPECT_TRUE(IsAscii("abc"));
    EXPECT_FALSE(IsAscii("\xE9"));
}

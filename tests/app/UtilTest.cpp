/*
 * Checks two small text helpers with tables of inputs and expected strings: replacing every match
 * of a pattern, and turning numbers into text.
 */
#include <gtest/gtest.h>
#include <climits>
#include "util/NumberText.h"
#include "util/StringUtil.h"

TEST(StringUtil, ReplaceAllScansLeftToRightAndResumesAfterEachReplacement) {
    struct Case { const char* text; const char* from; const char* to; const char* expected; };
    // In the "aaa" row each of the three letters becomes two, giving six. Searching the inserted
    // text again would not end.
    const Case cases[] = {
        {"skin_XX_01.png", "XX", "7", "skin_7_01.png"},
        {"aaa", "a", "aa", "aaaaaa"},      // the inserted text is not searched again
        {"aaaa", "aa", "b", "bb"},
        {"abab", "ab", "", ""},
        {"", "x", "y", ""},
        {"no match", "zz", "y", "no match"},
        {"keep", "", "y", "keep"},          // an empty pattern changes nothing
        {"xx", "xx", "xx", "xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::replaceAll(c.text, c.from, c.to), c.expected) << c.text << " / " << c.from;
}

TEST(NumberText, IntegersArePlainDecimalAndFloatsUseTheStreamDefault) {
    EXPECT_EQ(toString<int>(0), "0");
    EXPECT_EQ(toString<int>(65), "65");
    EXPECT_EQ(toString<int>(-7), "-7");
    // The smallest int has no positive counterpart, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(toString<int>(INT_MIN), "-2147483648");
    struct Case { float value; const char* text; };
    // The stream default keeps six significant digits, so the seven-digit 1234567 is rounded and
    // switches to exponent form.
    const Case cases[] = {{1.f, "1"}, {0.f, "0"}, {2.5f, "2.5"}, {-3.f, "-3"}, {1234567.f, "1.23457e+06"},
                          {0.1f, "0.1"}};
    for (const Case& c : cases) EXPECT_EQ(floatToText(c.value), c.text);
}

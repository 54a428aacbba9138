#include "media/code_page.h"

#include <gtest/gtest.h>

namespace qzt::code_page_test {
namespace {

TEST(CodePage, Cp1252ToUnicode) {
    struct Case {
        uint8_t byte;
        char32_t cp;
    } cases[] = {
        {0x41, 0x41},   {0x00, 0x00},   {0x7F, 0x7F},   {0x80, 0x20AC}, {0x81, 0xFFFD}, {0x8D, 0xFFFD},
        {0x8F, 0xFFFD}, {0x90, 0xFFFD}, {0x9D, 0xFFFD}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xA0, 0xA0},
        {0xE4, 0xE4},   {0xFF, 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
}

TEST(CodePage, Cp1252ToUtf8) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"T\xFCr", "T\xC3\xBCr"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x81", "\xEF\xBF\xBD"},  // undefined byte
        {"\x83", "\xC6\x92"},      // two bytes for U+0192
        {"a\tb", "a\tb"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252ToUtf8(c.in), c.out) << c.in;
}

TEST(CodePage, MixedToUtf8) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Eine T\xFCr", "Eine T\xC3\xBCr"},
        {"Vollbild-Ebene T\xFCr l\xC3\xA4uft", "Vollbild-Ebene T\xC3\xBCr l\xC3\xA4uft"},  // both in one line
        {"\xE2\x86\x92 \x80", "\xE2\x86\x92 \xE2\x82\xAC"},
        {"\xC3", "\xC3\x83"},                      // a lead byte cut off by the end
        {"\xC3(", "\xC3\x83("},                    // a lead byte without its follower
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},           // overlong forms are no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor are surrogates
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xF5\x80", "\xC3\xB5\xE2\x82\xAC"},
    };
    for (const Case& c : cases) EXPECT_EQ(mixedToUtf8(c.in), c.out) << c.in;
}

TEST(CodePage, Utf8ToCp1252) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"\xE2\x82\xAC", "\x80"},
        {"T\xC3\xBCr", "T\xFCr"},
        {"a\tb\nc\r", "abc"},           // control characters are dropped
        {"\xEF\xBF\xBD", "\x81"},       // U+FFFD is the first undefined byte
        {"\xC2\x85", ""},               // U+0085 has no byte: 0x85 is the ellipsis
        {"\xE2\x80\xA6", "\x85"},       // the ellipsis
        {"\xF0\x9F\x98\x80x", "x"},     // outside the code page
        {"a\xE2\x82", "a"},             // cut off: stops at the end of the input
        {"\xF0", ""},
        {"\xC3" "A", "\xC1"},           // no validation: 'A' adds its low 6 bits
        {"\xBF", "\xBF"},               // a lone following byte stands for itself
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToCp1252(c.in), c.out) << c.in;
}

TEST(CodePage, RoundTripRestoresEveryDefinedByteFrom0x20) {
    std::string all, restored;
    for (int b = 0x20; b <= 0xFF; ++b) {
        all += char(b);
        // The five undefined bytes all come back as the first of them.
        restored += cp1252ToUnicode(uint8_t(b)) == 0xFFFD ? '\x81' : char(b);
    }
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), restored);
}

}  // namespace
}  // namespace qzt::code_page_test

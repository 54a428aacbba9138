/*
 * Exercises hlpDecode, which rewrites a page in place and returns its decoded length. A first byte
 * with the high bit set marks a scrambled page, and other pages come back unchanged. Scrambled
 * input comes from the test kit's hlpPage, so the tests check a round trip.
 */
#include "media/hlp_decode.h"

#include "kit/hlp_writer.h"

#include <gtest/gtest.h>

namespace qzt::hlp_decode_test {
namespace {

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(HlpDecode, PlainAndScrambledPages) {
    struct Case {
        const char* what;
        std::string stored, decoded;
    } cases[] = {
        {"empty", "", ""},
        {"plain stays", "Geh zur T\xFCr.", "Geh zur T\xFCr."},
        {"plain with a high byte later stays", "a\xFF\x80", "a\xFF\x80"},
        {"scrambled, first byte included", asText(test::hlpPage("Nimm das Seil.\n\xC4rger", true)),
         "Nimm das Seil.\n\xC4rger"},
        {"scrambled NUL stays in the text", asText(test::hlpPage(std::string_view("A\0B", 3), true)),
         std::string("A\0B", 3)},
    };
    for (Case& c : cases) {
        std::string text = c.stored;
        EXPECT_EQ(hlpDecode(text), c.decoded.size()) << c.what;
        EXPECT_EQ(text, c.decoded) << c.what;
    }
}

TEST(HlpDecode, ScrambledPagesAreToldByTheirFirstByte) {
    // Every plain first byte below 0x80 must come out scrambled with the high bit set.
    for (int first = 0; first < 0x80; ++first) {
        // The braces pick the initializer-list constructor, giving the two characters first and
        // 'x'. Parentheses would read the first value as a repeat count. For first = 0 the string
        // still holds two characters, a NUL included.
        const std::string plain{static_cast<char>(first), 'x'};
        std::string text = asText(test::hlpPage(plain, true));
        ASSERT_NE(static_cast<uint8_t>(text[0]) & 0x80, 0) << first;
        hlpDecode(text);
        EXPECT_EQ(text, plain) << first;
    }
}

}  // namespace
}  // namespace qzt::hlp_decode_test

/*
 * Feeds small texts to IniFile and checks what it makes of them: which lines become sections and
 * keys, and how a value turns into a string or a number. Lookups ignore the case of ASCII letters
 * and stop at the first match, while the lists of sections and keys keep the spelling and order of
 * the text. The getters fall back on the caller's default when a key or section is missing.
 */
#include "data/ini_file.h"

#include "kit/byte_writer.h"

#include <gtest/gtest.h>

namespace qzt::ini_file_test {
namespace {

// The bytes are gone once this returns, so the tests rely on IniFile keeping its own copy of names
// and values.
IniFile parsed(std::string_view text) {
    IniFile ini;
    const auto bytes = test::bytesOf(text);
    ini.parse(bytes);
    return ini;
}

TEST(IniFile, SectionsAndKeys) {
    const IniFile ini = parsed(
        "orphan=1\r\n"
        "[  Main Part ] trailing\r\n"
        "  Key = Value  \r\n"
        "; comment\r\n"
        "#hash=2\r\n"
        "bare\r\n"
        "=novalue\r\n"
        "key=second\r\n"
        "[open section\n"
        "a=1\n"
        "[MAIN PART]\n"
        "hidden=1\n"
        "[\xE4]\n"
        "x=1");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Main Part", "open section", "MAIN PART", "\xE4"}));
    EXPECT_EQ(ini.find("main part", "KEY"), "Value");  // first of a repeated key
    // A line with no equals sign is a key with an empty value, and one that starts with it has an
    // empty name. A semicolon starts a comment, a hash sign does not.
    EXPECT_EQ(ini.keys("Main Part"), (std::vector<std::string>{"Key", "#hash", "bare", "", "key"}));
    EXPECT_EQ(ini.find("Main Part", "bare"), "");
    EXPECT_EQ(ini.find("Main Part", ""), "novalue");
    EXPECT_FALSE(ini.find("Main Part", "hidden"));  // the repeated section is never reached
    EXPECT_FALSE(ini.find("Main Part", "orphan"));
    EXPECT_TRUE(ini.hasSection("OPEN SECTION"));
    EXPECT_TRUE(ini.hasSection("\xE4"));
    EXPECT_FALSE(ini.hasSection("\xC4"));  // non-ASCII bytes match only themselves
    EXPECT_FALSE(ini.section("none"));
    EXPECT_TRUE(ini.keys("none").empty());
}

TEST(IniFile, ParseStartsFromEmpty) {
    IniFile ini = parsed("[a]\nx=1\n");
    ini.parse({});
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(ini.find("a", "x"));
}

TEST(IniFile, GetString) {
    const IniFile ini = parsed("[s]\nd=\"quoted text\"\nq='single'\none=\"\nmixed=\"abc'\nlong=abcdef\n");
    EXPECT_EQ(ini.getString("s", "d", "", 0), "quoted text");
    EXPECT_EQ(ini.getString("s", "q", "", 0), "single");
    EXPECT_EQ(ini.getString("s", "one", "", 0), "\"");
    EXPECT_EQ(ini.getString("s", "mixed", "", 0), "\"abc'");
    // The last argument works like a buffer size that includes a terminator: 4 leaves three
    // characters, 1 leaves none, and 0 means no limit.
    EXPECT_EQ(ini.getString("s", "long", "", 4), "abc");
    EXPECT_EQ(ini.getString("s", "long", "", 1), "");
    EXPECT_EQ(ini.getString("s", "long", "", 0), "abcdef");
    EXPECT_EQ(ini.getString("s", "missing", "'def'", 0), "def");  // the default is unquoted too
    EXPECT_EQ(ini.getString("s", "missing", "default", 3), "de");
}

TEST(IniFile, GetInt) {
    // Digits count up to the first other character, and the result wraps at 32 bits: 4294967297 is
    // 2^32 + 1 and gives 1.
    struct Case {
        std::string value;
        int expected;
    } cases[] = {
        {" 42abc", 42},       {"-7", -7},  {"+3", 3},       {"x12", 0},         {"", 0},
        {" \t ", 0},          {"- 5", 0},  {"4294967297", 1}, {"2147483648", -2147483648},
        {"-2147483648", -2147483648}, {"99999999999999999999", static_cast<int>(1661992959u)},
    };
    for (const Case& c : cases) {
        const IniFile ini = parsed("[s]\nk=" + c.value + "\n");
        EXPECT_EQ(ini.getInt("s", "k", 99), c.expected) << c.value;
    }
    const IniFile ini = parsed("[s]\nbare\n");
    // A key that is there without a value reads as 0; the default is for a missing key or section.
    EXPECT_EQ(ini.getInt("s", "bare", 99), 0);
    EXPECT_EQ(ini.getInt("s", "missing", 99), 99);
    EXPECT_EQ(ini.getInt("t", "k", -1), -1);
}

}  // namespace
}  // namespace qzt::ini_file_test

// UTF-8 reading and writing: well-formed text round-trips, and each byte of a
// malformed sequence reads as one U+FFFD so what follows it is kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"

namespace {

TEST(Utf8, DecodesEachMalformedByteAsOneReplacement) {
    struct Case {
        const char* what;
        std::string in;
        std::u32string out;
    };
    // Some literals are split because a hex escape takes in each hex digit that follows: "\x80b"
    // in one piece would be a single escape. A z is no hex digit, so "\xBCz" can stay whole.
    const Case cases[] = {
        {"ASCII", "ab", U"ab"},
        {"two to four bytes", "\xC3\xA9\xE5\xBC\xBA\xF0\x9F\x98\x80", U"\u00E9\u5F3A\U0001F600"},
        {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"cut short", "\xE5\xBC", U"\uFFFD\uFFFD"},
        {"cut short before ASCII", "\xE5\xBCz", U"\uFFFD\uFFFDz"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a continuation byte missing",
         "\xE5"
         "ab",
         U"\uFFFDab"},
        {"overlong '/'", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"no lead byte has five bits", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"0xFF", "a\xFFz", U"a\uFFFDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::decodeUtf8(c.in), c.out);
        // Validity is read off the expected text, which works as long as no case holds a genuine,
        // well-formed U+FFFD.
        const bool wellFormed = c.out.find(engine::kReplacementChar) == std::u32string::npos;
        EXPECT_EQ(engine::isValidUtf8(c.in), wellFormed);
        // Malformed input cannot round-trip: the two bytes E5 BC decode to two replacements, which
        // would be written back as six bytes.
        if (wellFormed) {
            std::string back;
            for (char32_t cp : c.out) engine::appendUtf8(back, cp);
            EXPECT_EQ(back, c.in) << "round trip";
        }
    }
}

TEST(Utf8, NextCodePointStepsOneByteOverABadSequenceAndSaysSo) {
    const std::string text =
        "\xE5\xBC"
        "\xE5\xBC\xBA";  // a cut-short character, then a whole one
    // The call moves pos itself. E5 BC lacks its third byte, so pos goes to 1; BC alone cannot
    // lead, so it goes to 2; then the whole character takes three bytes and ends at 5.
    std::size_t pos = 0;
    bool valid = true;
    EXPECT_EQ(engine::nextCodePoint(text, pos, &valid), engine::kReplacementChar);
    EXPECT_FALSE(valid);
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(engine::nextCodePoint(text, pos, &valid), engine::kReplacementChar);
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(engine::nextCodePoint(text, pos, &valid), U'\u5F3A');
    // The flag was false after the bad bytes, so it has to be written on success too and not only
    // cleared on failure.
    EXPECT_TRUE(valid);
    EXPECT_EQ(pos, text.size());
}

TEST(Utf8, WritesNoSurrogateOrValuePastTheLastCodePoint) {
    // Both ends of the surrogate range, the first value past U+10FFFF and the largest 32-bit one.
    // Each is written as EF BF BD, the bytes of U+FFFD, so the output stays well-formed.
    for (char32_t cp : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)}) {
        std::string out;
        engine::appendUtf8(out, cp);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned long>(cp);
    }
}

}  // namespace

// The CJK font covers the game's captions, and the font setting is honoured.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render/Font.h"

namespace {

// Restores the font override and FOREST_FONT after each test.
class FontSetting : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
        // hadEnv_ tells a variable set to an empty string from one that was absent, so TearDown
        // can put back either state.
        if (const char* e = std::getenv("FOREST_FONT")) saved_ = e, hadEnv_ = true;
        unsetenv("FOREST_FONT");
        render::setFontPath("");
    }
    void TearDown() override {
        render::setFontPath("");
        if (hadEnv_) setenv("FOREST_FONT", saved_.c_str(), 1);
        else unsetenv("FOREST_FONT");
    }
    std::string saved_;
    bool hadEnv_ = false;
};

// Turns a glyph list into one string, so a failed comparison prints the missing characters
// themselves: {"商", "店"} becomes "商 店 ", and an empty list stays "".
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + " ";
    return s;
}

TEST_F(FontSetting, TheChosenFontHasEveryGlyphOfTheCaptions) {
    const std::string font = render::findFontPath();
    ASSERT_FALSE(font.empty()) << "no CJK font: install fonts-wqy-microhei (scripts/setup.sh) or set FOREST_FONT";
    for (const char* caption : {"加载完成 请点击任意位置", "格子满了 请清理背包", "商店满了", "开启商店", "强化",
                                "打造", "冒险", "设置", "背包", "商店", "Lv.10 攻击 +25%", "回城"}) {
        EXPECT_EQ(joined(render::missingGlyphs(font, caption)), "") << caption;
    }
}

TEST_F(FontSetting, MissingGlyphsAreReportedOnceInOrder) {
    const std::string font = render::findFontPath();
    ASSERT_FALSE(font.empty());
    // U+10FFFD is a private-use code point no font draws; bad UTF-8 shows as U+FFFD.
    const std::string text = "背\U0010FFFD包\U0010FFFD \xff";
    // U+10FFFD occurs twice in the text but is expected first, in order of appearance; this relies
    // on the font drawing 背, which comes before it.
    const std::vector<std::string> missing = render::missingGlyphs(font, text);
    ASSERT_GE(missing.size(), 1u);
    EXPECT_EQ(missing[0], "\U0010FFFD");
    EXPECT_LE(missing.size(), 2u);  // the replacement character, if the font lacks it
}

TEST_F(FontSetting, AFontThatCannotBeOpenedMissesEveryCharacter) {
    // An unopenable file gives a full list rather than an error, and the space is left out of it.
    EXPECT_EQ(render::missingGlyphs("/nonexistent/font.ttc", "商店 满"), (std::vector<std::string>{"商", "店", "满"}));
    EXPECT_TRUE(render::missingGlyphs("/nonexistent/font.ttc", " \n").empty());
}

TEST_F(FontSetting, OverrideThenEnvironmentThenDebianFonts) {
    // SetUp has cleared both settings, so this is the plain default lookup, empty when no
    // candidate is found.
    const std::string found = render::findFontPath();
    const auto& candidates = render::defaultFontCandidates();
    EXPECT_TRUE(found.empty() || std::find(candidates.begin(), candidates.end(), found) != candidates.end());
    setenv("FOREST_FONT", "/from/env.ttf", 1);
    // The path comes back as given although no such file need exist.
    EXPECT_EQ(render::findFontPath(), "/from/env.ttf");
    render::setFontPath("/from/setting.ttf");
    // FOREST_FONT is still set here, so this shows the override winning.
    EXPECT_EQ(render::findFontPath(), "/from/setting.ttf");
    render::setFontPath("");
    unsetenv("FOREST_FONT");
    // The lookup must follow the current settings, not remember an earlier answer.
    EXPECT_EQ(render::findFontPath(), found);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each malformed byte becomes its own U+FFFD and decoding resumes at the next byte. The last
    // input is split in two literals because \x80b would be read as one hex escape.
    const Case cases[] = {
        {"ab", U"ab"},
        {"强化", U"强化"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xE5\xBC", U"\uFFFD\uFFFD"},            // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"a\x80"
         "b",
         U"a\uFFFDb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::decodeUtf8(c.in), c.out) << ::testing::PrintToString(c.in);
        // Only well-formed input can round-trip: U+FFFD encodes to its own three bytes, not the
        // bad ones it replaced.
        if (c.out.find(U'\uFFFD') == std::u32string::npos) {
            std::string back;
            for (char32_t cp : c.out) back += render::encodeUtf8(cp);
            EXPECT_EQ(back, c.in);
        }
    }
}

}  // namespace
#endif

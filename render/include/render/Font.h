#pragma once
// Finding the CJK font and checking that it covers the game's texts.
// The font is chosen, in this order, by setFontPath(), the environment
// variable FOREST_FONT, then the Debian CJK fonts (fonts-wqy-microhei,
// fonts-noto-cjk). Without a font the game still runs; texts are not drawn.

#include <string>
#include <string_view>
#include <vector>

namespace render {

// Overrides the font file for this process; an empty path restores the search.
void setFontPath(std::string path);
// The path given to setFontPath, or empty.
const std::string& fontPathOverride();
// The Debian font files tried when nothing is set, most preferred first.
const std::vector<std::string>& defaultFontCandidates();
// The font file to use: the override or FOREST_FONT if set (even if that file
// is missing, so a wrong setting shows), else the first candidate that exists;
// empty when there is none.
std::string findFontPath();

// The characters of utf8Text (each as UTF-8) that the font has no glyph for,
// in order of first appearance, each once. Spaces and control characters are
// skipped; a malformed byte sequence counts as U+FFFD. When the font cannot be
// opened every character counts as missing.
std::vector<std::string> missingGlyphs(const std::string& fontPath, std::string_view utf8Text);

// UTF-8 to code points; malformed sequences become U+FFFD, one per bad byte.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t codePoint);

}  // namespace render

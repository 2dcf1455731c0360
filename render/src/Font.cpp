/*
 * Chooses the font file for drawing texts and reports which characters a font cannot show. An
 * explicit path wins over the FOREST_FONT variable, which wins over the first candidate that
 * exists on disk.
 */
#include "render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "GlyphAtlas.h"
#include "engine/Utf8.h"

namespace render {
namespace {
// A static inside the function is built on first use, so initialisation order between source files
// does not matter.
std::string& overridePath() {
    static std::string path;
    return path;
}
}  // namespace

void setFontPath(std::string path) { overridePath() = std::move(path); }

const std::string& fontPathOverride() { return overridePath(); }

const std::vector<std::string>& defaultFontCandidates() {
    static const std::vector<std::string> candidates = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    return candidates;
}

std::string findFontPath() {
    if (!overridePath().empty()) return overridePath();
    if (const char* env = std::getenv("FOREST_FONT"); env && *env) return env;
    // Passing an error code makes an unreadable candidate count as absent instead of throwing.
    std::error_code ec;
    for (const std::string& c : defaultFontCandidates())
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

std::u32string decodeUtf8(std::string_view text) { return engine::decodeUtf8(text); }

std::string encodeUtf8(char32_t cp) {
    std::string out;
    engine::appendUtf8(out, cp);
    return out;
}

std::vector<std::string> missingGlyphs(const std::string& fontPath, std::string_view utf8Text) {
    GlyphAtlas atlas(1);
    // If the font cannot be opened, each distinct visible character is reported missing.
    const bool open = atlas.open(fontPath);
    std::vector<char32_t> seen;
    std::vector<std::string> missing;
    for (char32_t cp : decodeUtf8(utf8Text)) {
        if (cp <= 0x20 || cp == 0x7F || cp == 0x3000 || cp == 0xA0) continue;  // spaces and controls
        // Repeated characters are reported once, in order of first appearance.
        if (std::find(seen.begin(), seen.end(), cp) != seen.end()) continue;
        seen.push_back(cp);
        if (!open || !atlas.hasGlyph(cp)) missing.push_back(encodeUtf8(cp));
    }
    return missing;
}

}  // namespace render

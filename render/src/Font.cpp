#include "render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "GlyphAtlas.h"

namespace render {
namespace {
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
    std::error_code ec;
    for (const std::string& c : defaultFontCandidates())
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::vector<std::string> missingGlyphs(const std::string& fontPath, std::string_view utf8Text) {
    GlyphAtlas atlas(1);
    const bool open = atlas.open(fontPath);
    std::vector<char32_t> seen;
    std::vector<std::string> missing;
    for (char32_t cp : decodeUtf8(utf8Text)) {
        if (cp <= 0x20 || cp == 0x7F || cp == 0x3000 || cp == 0xA0) continue;  // spaces and controls
        if (std::find(seen.begin(), seen.end(), cp) != seen.end()) continue;
        seen.push_back(cp);
        if (!open || !atlas.hasGlyph(cp)) missing.push_back(encodeUtf8(cp));
    }
    return missing;
}

}  // namespace render

/*
 * Converts between UTF-8 and code points. Reading goes through nextCodePoint, which uses up at
 * least one byte on each call, so the loops over it end on bad input too. A bad sequence costs one
 * byte and yields kReplacementChar, and reading resumes at the next byte.
 */
#include "engine/Utf8.h"

namespace engine {

// pos must be below text.size(). The valid flag tells an error from a replacement character really
// present in the text.
char32_t nextCodePoint(std::string_view text, std::size_t& pos, bool* valid) {
    auto fail = [&]() {
        ++pos;
        if (valid) *valid = false;
        return kReplacementChar;
    };
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (valid) *valid = true;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The leading bits give the number of bytes to follow; min is the smallest value that needs
    // this length.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte with no lead, or a byte from 0xF8 up.
        return fail();
    }
    if (text.size() - pos <= static_cast<std::size_t>(extra)) return fail();  // cut short
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so in E2 41 42 the letters A and B are still read.
        if ((b & 0xC0) != 0x80) return fail();
        // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as C0 AF for 0x2F, as well as surrogates and values past the
    // Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail();
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: the upper bits go in the lead byte, the low six in the next.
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
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this is enough room.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(nextCodePoint(text, pos));
    return out;
}

bool isValidUtf8(std::string_view text) {
    bool ok = true;
    // Stops at the first bad sequence; empty text is valid.
    for (std::size_t pos = 0; pos < text.size() && ok;) nextCodePoint(text, pos, &ok);
    return ok;
}

}  // namespace engine

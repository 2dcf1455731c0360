#pragma once
// Small UTF-8 helpers for the save-file texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at text[pos] and moves pos past it; an
// invalid or truncated sequence yields U+FFFD and moves pos by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos, bool* valid = nullptr);

// Appends a code point as UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// True when the text is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace game

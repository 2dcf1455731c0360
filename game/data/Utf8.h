#pragma once
// The save-file code's names for the engine's UTF-8 helpers (engine/Utf8.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Utf8.h"

namespace game {

inline constexpr char32_t kReplacementChar = engine::kReplacementChar;

// Decodes the code point starting at text[pos] and moves pos past it; an
// invalid or truncated sequence yields U+FFFD and moves pos by one byte.
inline char32_t NextCodePoint(std::string_view text, std::size_t& pos, bool* valid = nullptr) {
    return engine::nextCodePoint(text, pos, valid);
}

// Appends a code point as UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
inline void AppendUtf8(std::string& out, char32_t cp) { engine::appendUtf8(out, cp); }

// True when the text is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
inline bool IsValidUtf8(std::string_view text) { return engine::isValidUtf8(text); }

}  // namespace game

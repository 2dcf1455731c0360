#pragma once
// UTF-8 decoding and encoding for texts from outside (save files, captions):
// a malformed sequence never stops a reader, it reads as U+FFFD, one per bad
// byte, so the text after it survives.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at text[pos] (pos < text.size()) and moves pos past
// it. A malformed or cut-short sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF) yields U+FFFD, moves pos
// by one byte and sets *valid to false.
char32_t nextCodePoint(std::string_view text, std::size_t& pos, bool* valid = nullptr);

// Appends a code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// The code points of a text, each malformed byte read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// True when the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace engine

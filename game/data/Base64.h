#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Encodes bytes; the length of the result is always a multiple of 4.
std::string Base64Encode(std::string_view bytes);

// Decodes strictly: only the standard alphabet, a length that is a multiple
// of 4, "=" only as the last one or two characters, and the unused bits of the
// last character zero (so every byte string has exactly one accepted text).
// Anything else, whitespace and line breaks included, is refused.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace game

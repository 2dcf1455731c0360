#pragma once
// Strict reading of numbers from outside text (the command line, recordings):
// the whole text must be the number, and in range.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace app {

// A whole number written in decimal digits (a leading '-' allowed) within [lo, hi].
template <class T>
std::optional<T> wholeNumber(std::string_view text, T lo, T hi) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
    return value;
}

}  // namespace app

#pragma once
// The save files' cipher: UTF-8 text -> AES-256-ECB with PKCS#7 padding ->
// standard Base64, and back. Every call makes a new cipher context (Mbed TLS's
// AES, which the desktop and the browser builds share); nothing is cached
// between files.

#include <optional>
#include <string>
#include <string_view>

namespace game {

// AES-256-ECB with PKCS#7 padding. `key` must be 32 bytes; nullopt otherwise
// or when the cipher fails (for decryption: not whole 16-byte blocks, bad padding).
std::optional<std::string> AesEcbEncrypt(std::string_view plain, std::string_view key);
std::optional<std::string> AesEcbDecrypt(std::string_view cipher, std::string_view key);

// Encrypts a text's UTF-8 bytes (no byte-order mark) and returns the Base64 text.
std::optional<std::string> 加密(std::string_view text, std::string_view key);

// The reverse of 加密: strict Base64, AES, and a check that the result is
// UTF-8. On failure *error says which step refused the text.
std::optional<std::string> 解密(std::string_view text, std::string_view key, std::string* error = nullptr);

}  // namespace game

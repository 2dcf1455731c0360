#include "data/SaveCodec.h"

#include <memory>

#include <openssl/evp.h>

#include "data/Base64.h"
#include "data/Utf8.h"

namespace game {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kBlock = 16;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::string> RunCipher(std::string_view in, std::string_view key, bool encrypt) {
    if (key.size() != kKeyBytes) return std::nullopt;
    if (!encrypt && (in.empty() || in.size() % kBlock != 0)) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
    // The save files are a few kilobytes; anything near INT_MAX is not ours.
    if (in.size() > (1u << 30)) return std::nullopt;
    std::string out(in.size() + kBlock, '\0');
    int n1 = 0;
    int n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
    return out;
}

}  // namespace

std::optional<std::string> AesEcbEncrypt(std::string_view plain, std::string_view key) {
    return RunCipher(plain, key, true);
}

std::optional<std::string> AesEcbDecrypt(std::string_view cipher, std::string_view key) {
    return RunCipher(cipher, key, false);
}

std::optional<std::string> 加密(std::string_view text, std::string_view key) {
    auto bytes = AesEcbEncrypt(text, key);
    if (!bytes) return std::nullopt;
    return Base64Encode(*bytes);
}

std::optional<std::string> 解密(std::string_view text, std::string_view key, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto bytes = Base64Decode(text);
    if (!bytes) return fail("not Base64");
    if (bytes->empty() || bytes->size() % kBlock != 0) return fail("not a whole number of AES blocks");
    auto plain = AesEcbDecrypt(*bytes, key);
    if (!plain) return fail("bad AES padding (wrong key or damaged file)");
    if (!IsValidUtf8(*plain)) return fail("not UTF-8");
    return plain;
}

}  // namespace game

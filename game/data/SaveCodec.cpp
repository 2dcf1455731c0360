/*
 * Turns text into encrypted Base64 and back for the save files. 加密 pads and encrypts the bytes and
 * then encodes them; 解密 undoes the steps in reverse order and names the step that refused. Both
 * directions go through RunCipher, which checks the sizes, makes a context for that one call and
 * handles the padding. Failures come back as nullopt.
 */
#include "data/SaveCodec.h"

#include <mbedtls/aes.h>

#include "data/Base64.h"
#include "data/Utf8.h"

namespace game {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kBlock = 16;

// One AES context for one call; freed (and wiped) however the call ends.
class AesContext {
public:
    AesContext() { mbedtls_aes_init(&ctx_); }
    ~AesContext() { mbedtls_aes_free(&ctx_); }
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
    mbedtls_aes_context* get() { return &ctx_; }

private:
    mbedtls_aes_context ctx_;
};

// Runs every 16-byte block of `data` through the cipher in place (ECB: each block alone).
bool CryptBlocks(AesContext& ctx, int mode, std::string& data) {
    // The size of data must be a multiple of 16, since the last step handles a full block;
    // RunCipher sees to that by padding or by its size check.
    auto* p = reinterpret_cast<unsigned char*>(data.data());
    for (std::size_t at = 0; at < data.size(); at += kBlock)
        if (mbedtls_aes_crypt_ecb(ctx.get(), mode, p + at, p + at) != 0) return false;
    return true;
}

std::optional<std::string> RunCipher(std::string_view in, std::string_view key, bool encrypt) {
    if (key.size() != kKeyBytes) return std::nullopt;
    // Padded output is at least one block long, so empty input cannot be a ciphertext; out.back()
    // below also relies on this.
    if (!encrypt && (in.empty() || in.size() % kBlock != 0)) return std::nullopt;
    // The save files are a few kilobytes; anything near INT_MAX is not ours.
    if (in.size() > (1u << 30)) return std::nullopt;
    AesContext ctx;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const int keyed = encrypt ? mbedtls_aes_setkey_enc(ctx.get(), k, kKeyBytes * 8)
                              : mbedtls_aes_setkey_dec(ctx.get(), k, kKeyBytes * 8);
    if (keyed != 0) return std::nullopt;
    if (encrypt) {
        // PKCS#7: 1 to 16 bytes, each holding the count; a whole block when the text fills its last one.
        const std::size_t pad = kBlock - in.size() % kBlock;
        // A 20-byte text gets 12 bytes of value 12 and becomes 32 bytes; a 16-byte text gets 16
        // bytes of value 16 and also becomes 32.
        std::string out(in);
        out.append(pad, static_cast<char>(pad));
        if (!CryptBlocks(ctx, MBEDTLS_AES_ENCRYPT, out)) return std::nullopt;
        return out;
    }
    std::string out(in);
    if (!CryptBlocks(ctx, MBEDTLS_AES_DECRYPT, out)) return std::nullopt;
    // The last byte tells how many bytes to drop. It must be 1 to 16, and out holds at least 16
    // bytes, so the subtraction below cannot wrap.
    const auto pad = static_cast<unsigned char>(out.back());
    if (pad == 0 || pad > kBlock) return std::nullopt;
    for (std::size_t i = out.size() - pad; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
    out.resize(out.size() - pad);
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
    // AesEcbDecrypt refuses such sizes too, but testing here gives a truncated file its own
    // message instead of the padding one.
    if (bytes->empty() || bytes->size() % kBlock != 0) return fail("not a whole number of AES blocks");
    auto plain = AesEcbDecrypt(*bytes, key);
    if (!plain) return fail("bad AES padding (wrong key or damaged file)");
    // A wrong key can yield valid padding by chance; this check catches most of those results.
    if (!IsValidUtf8(*plain)) return fail("not UTF-8");
    return plain;
}

}  // namespace game

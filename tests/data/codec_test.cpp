// The save-file codec: strict Base64, AES-256-ECB with PKCS#7, and the
// 加密/解密 pipeline built from them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <openssl/evp.h>

#include "data/Base64.h"
#include "data/SaveCodec.h"
#include "data/SaveSettings.h"

namespace {

// Bytes are read as unsigned char because a negative value, possible for 0x80 and above with a
// signed char, would index before the start of the table. 0x8E becomes "8e".
std::string Hex(const std::string& bytes) {
    static const char* const k = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += k[c >> 4], out += k[c & 15];
    return out;
}

// Reference encoder for the comparisons below. Every started group of three bytes yields four
// characters, and the one extra byte is for the terminating zero that EVP_EncodeBlock writes but
// does not count. Four bytes need 4*((4+2)/3) = 8 characters, so 9 are reserved and the resize
// brings it back to 8.
std::string OpenSslBase64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The texts from "f" to "foobar" go through every remainder of the length modulo 3, hence two,
    // one and no padding signs. The last row produces the two characters outside letters and
    // digits, "+" and "/".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(game::Base64Encode(bytes), text);
        EXPECT_EQ(game::Base64Decode(text), bytes) << text;
    }
}

TEST(Base64, AgreesWithOpenSslOnRandomBytesAndRoundTrips) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (std::size_t len = 0; len < 200; ++len) {
        std::string bytes(len, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        const std::string text = game::Base64Encode(bytes);
        EXPECT_EQ(text, OpenSslBase64(bytes));
        EXPECT_EQ(game::Base64Decode(text), bytes);
    }
}

TEST(Base64, RefusesEverythingButTheCanonicalForm) {
    // "Zg==" is the one accepted spelling of "f". In "Zh==" the second character has the value 33
    // instead of 32, which sets one of the four bits that belong to no byte. The text with the
    // zero byte needs its explicit length, or it would end at three characters.
    const std::string refused[] = {
        "Zg",        // length not a multiple of 4
        "Zg=",       //
        "Z===",      // "=" too early
        "=Zm9",      //
        "Zm=v",      // a letter after "="
        "Zm9v====",  // a whole group of padding
        "Zh==",      // unused bits not zero
        "Zm9=",      //
        "Zm 9v",     // whitespace
        "Zm9v\n",    // a line ending
        "Zm9v\r\nYmFy",
        "-_==",     // the URL alphabet
        "Zm9\x80",  //
        std::string("Zm9\0", 4),
        "Zg==Zm9v",  // padding in the middle
    };
    for (const std::string& t : refused) EXPECT_FALSE(game::Base64Decode(t).has_value()) << t;
}

TEST(Base64, WhatItAcceptsOpenSslDecodesToTheSameBytes) {
    // Canonical texts with one character changed: ours accepts a subset of
    // what OpenSSL's lenient decoder accepts, and then they agree.
    std::mt19937 rng(11);
    // Besides the alphabet itself this offers padding, a space, a line ending and the URL
    // characters, so a replacement can give a valid text as well as a broken one.
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= -_\n";
    int accepted = 0;
    for (int round = 0; round < 5000; ++round) {
        // Between 1 and 12 bytes, never 0: an empty text would make the modulo by its size below a
        // division by zero.
        std::string bytes(1 + rng() % 12, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        std::string text = game::Base64Encode(bytes);
        text[rng() % text.size()] = chars[rng() % chars.size()];
        const auto ours = game::Base64Decode(text);
        if (!ours) continue;
        ++accepted;
        std::string theirs(text.size(), '\0');
        const int n =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(theirs.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        ASSERT_GE(n, 0) << text;
        // Counts the padding signs at the end. For "Zg==" the last other character is at index 1,
        // so pad is 4-1-1 = 2, and the 3 bytes OpenSSL reports shrink to the single real one.
        const std::size_t pad = text.size() - text.find_last_not_of('=') - 1;
        theirs.resize(static_cast<std::size_t>(n) - pad);  // OpenSSL counts the padding as zero bytes
        EXPECT_EQ(*ours, theirs) << text;
    }
    // Guards against an empty proof: if our decoder refused nearly everything, the comparisons
    // above would hardly run.
    EXPECT_GT(accepted, 100);
}

TEST(Aes, MatchesTheKnownAnswerAndPadsWithPkcs7) {
    // FIPS-197 appendix C.3: AES-256 of 00112233..ff with the key 00 01 .. 1f.
    std::string key;
    for (int i = 0; i < 32; ++i) key += static_cast<char>(i);
    std::string plain;
    for (int i = 0; i < 16; ++i) plain += static_cast<char>(i * 0x11);
    const auto cipher = game::AesEcbEncrypt(plain, key);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), 32u) << "a whole block of padding follows a full block";
    EXPECT_EQ(Hex(cipher->substr(0, 16)), "8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(game::AesEcbDecrypt(*cipher, key), plain);
    // ECB: equal blocks give equal cipher blocks, and the same input the same output.
    const auto twice = game::AesEcbEncrypt(plain + plain, key);
    // Two full blocks plus one of padding make 48 bytes; the comparison takes the first two, which
    // hold the same plain text.
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->substr(0, 16), twice->substr(16, 16));
    EXPECT_EQ(game::AesEcbEncrypt(plain, key), cipher);
}

// The key must be exactly 32 bytes, so 31 and 33 both fail. Empty input is refused when decrypting
// because even an empty plain text encrypts to one block of padding.
TEST(Aes, RefusesBadKeysBlocksAndPadding) {
    const std::string key = game::kDefaultSaveKey;
    EXPECT_FALSE(game::AesEcbEncrypt("x", key.substr(0, 31)).has_value());
    EXPECT_FALSE(game::AesEcbEncrypt("x", key + "!").has_value());
    EXPECT_FALSE(game::AesEcbDecrypt("", key).has_value());
    EXPECT_FALSE(game::AesEcbDecrypt(std::string(15, 'a'), key).has_value());
    // A whole block that does not end in valid padding.
    auto block = game::AesEcbEncrypt(std::string(16, 'a'), key);
    ASSERT_TRUE(block.has_value());
    // Cutting off the second block removes the padding. What remains decrypts to sixteen 'a', and
    // the value of 'a', 97, is no possible padding length for a 16-byte block.
    EXPECT_FALSE(game::AesEcbDecrypt(block->substr(0, 16), key).has_value());
}

TEST(SaveCodec, EncryptsToBase64AndBack) {
    const std::string key = game::kDefaultSaveKey;
    const auto empty = game::加密("[]", key);
    ASSERT_TRUE(empty.has_value());
    // The two bytes of "[]" are padded to 16, and Base64 turns 16 bytes into 4*((16+2)/3) = 24
    // characters.
    EXPECT_EQ(empty->size(), 24u) << "one padded block";
    EXPECT_EQ(game::解密(*empty, key), "[]");
    const std::string text = R"([{"Name":"强化 SwordStar1"}])";
    EXPECT_EQ(game::解密(*game::加密(text, key), key), text);
    EXPECT_EQ(game::加密(text, key), game::加密(text, key)) << "no initialisation vector";
}

TEST(SaveCodec, NamesTheStepThatRefusesAText) {
    const std::string key = game::kDefaultSaveKey;
    const std::string other = "abcdefghijklmnopqrstuvwxyz012345";
    struct Case {
        std::string text;
        const char* reason;
    };
    // The rows follow the order of the steps: Base64, block length, padding, UTF-8. An empty text
    // is valid Base64 and fails only on its length, as does "QUJD", which decodes to three bytes.
    // A wrong key shows up as bad padding here, but that depends on the text: by chance a wrong
    // key can also yield valid padding, so changing this row may change its reason.
    const Case cases[] = {
        {"not base64!", "not Base64"},
        {"", "not a whole number of AES blocks"},
        {"QUJD", "not a whole number of AES blocks"},
        {*game::加密("[1,2,3]", other), "bad AES padding"},
        {*game::加密("\xFF\xFE[]", key), "not UTF-8"},
        {*game::加密("[\"\xED\xA0\x80\"]", key), "not UTF-8"},  // an encoded surrogate
    };
    for (const Case& c : cases) {
        // Starts empty for each row, so a reason left by the previous one cannot satisfy the
        // check.
        std::string why;
        EXPECT_FALSE(game::解密(c.text, key, &why).has_value()) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// The accepted range runs from the space to "~", and both ends are tested, with 0x7F and the tab
// just outside it. Length is counted in bytes: the last text has the right 32 but fails because of
// its two non-ASCII bytes.
TEST(SaveKeyText, OnlyThirtyTwoPrintableAsciiCharactersAreValid) {
    EXPECT_TRUE(game::IsValidSaveKey(game::kDefaultSaveKey));
    EXPECT_TRUE(game::IsValidSaveKey(std::string(32, ' ')));
    EXPECT_TRUE(game::IsValidSaveKey(std::string(32, '~')));
    EXPECT_FALSE(game::IsValidSaveKey(std::string(31, 'a')));
    EXPECT_FALSE(game::IsValidSaveKey(std::string(33, 'a')));
    EXPECT_FALSE(game::IsValidSaveKey(""));
    EXPECT_FALSE(game::IsValidSaveKey(std::string(31, 'a') + "\x7F"));
    EXPECT_FALSE(game::IsValidSaveKey(std::string(31, 'a') + "\t"));
    EXPECT_FALSE(game::IsValidSaveKey(std::string(30, 'a') + "\xC3\xA9"));  // 32 bytes, not ASCII
}

}  // namespace

// The save files must stay what the desktop's OpenSSL build wrote: the shared
// codec and OpenSSL's EVP agree on every length around the block size, both ways.
TEST(Aes, WritesAndReadsExactlyWhatOpenSslDoes) {
    const std::string key = game::kDefaultSaveKey;
    std::mt19937 rng(11);
    // Lengths 0 to 79 cross the block size several times; at each multiple of 16 a whole extra
    // block of padding has to appear.
    for (std::size_t len = 0; len < 80; ++len) {
        std::string plain(len, '\0');
        for (char& c : plain) c = static_cast<char>(rng() & 0xFF);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr,
                                     reinterpret_cast<const unsigned char*>(key.data()), nullptr),
                  1);
        // Padding adds between 1 and 16 bytes, so len + 16 is room enough for every length.
        std::string theirs(len + 16, '\0');
        int n1 = 0, n2 = 0;
        auto* o = reinterpret_cast<unsigned char*>(theirs.data());
        ASSERT_EQ(EVP_EncryptUpdate(ctx, o, &n1, reinterpret_cast<const unsigned char*>(plain.data()), int(len)), 1);
        // The final call writes the padded last block behind the n1 bytes already there. With 20
        // bytes of plain text the update gives 16 and this gives 16 more, 32 in total.
        ASSERT_EQ(EVP_EncryptFinal_ex(ctx, o + n1, &n2), 1);
        EVP_CIPHER_CTX_free(ctx);
        theirs.resize(std::size_t(n1 + n2));
        EXPECT_EQ(game::AesEcbEncrypt(plain, key), theirs) << "length " << len;
        EXPECT_EQ(game::AesEcbDecrypt(theirs, key), plain) << "length " << len;
    }
}

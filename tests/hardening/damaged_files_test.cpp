// Damaged save files at start-up: a table of hostile and broken contents,
// every prefix and every single-bit flip of a real backpack save, and files
// that are not plain files. Each time the start-up completes: with the
// previous set whole in the ".bak" files, that whole set loads; without it,
// the damaged list starts new and the other lists load; one sanitised log
// line names the file, and the next save succeeds. Contents at the edges
// that are the player's own load, file by file, as files of an earlier
// version (no record) do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include <openssl/evp.h>

#include "HardeningFixture.h"
#include "data/Base64.h"

namespace hardening {
namespace {

// SealRawBlock hands these bytes straight to AES-256, which reads 32 of them, so the key must be
// at least that long.
const std::string kKey = game::kDefaultSaveKey;
// Also 32 bytes long, so a file sealed with it differs from a normal one only in the key, not in
// the key's length.
const std::string kOtherKey = "another-key-0123456789abcdefghij";

// Turns JSON text into file content as a save holds it. A case sealed with the default key gets
// through decryption, so what refuses it is a check behind that: UTF-8, JSON syntax, shape or
// range.
std::string Seal(const std::string& json, const std::string& key = kKey) { return *game::加密(json, key); }

// One 16-byte block encrypted without padding, so its last byte decides the padding check.
std::string SealRawBlock(const std::string& block) {
    // Encrypting 16 bytes may need room for up to one block more than the input, so the buffer
    // holds two blocks and is cut to the real length below.
    std::string out(32, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()), nullptr);
    // Without this the library would append its own correct padding. With it off the input must be
    // a whole number of blocks, and the 16 bytes go in exactly as given.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    // For one block n is 16 and m is 0, so the zero bytes of the spare block are dropped before
    // the Base64 step.
    out.resize(static_cast<std::size_t>(n + m));
    return game::Base64Encode(out);
}

// A JSON object from (key, value text) pairs, in order.
using Fields = std::vector<std::pair<std::string, std::string>>;
// Values are pasted in as raw JSON text, so a text value must bring its own quotes and a broken
// value stays broken. The size is 1 only before the first pair, which is what places the commas:
// (Level, 1) and (Star, 2) give {"Level":1,"Star":2}.
std::string Object(const Fields& fields) {
    std::string out = "{";
    for (const auto& [k, v] : fields) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":") + v;
    return out + "}";
}
// Works on its own copy, so kItem and kHero stay intact for the next case. A key that is not in
// the list changes nothing, which would leave a "damaged" case with good content.
Fields With(Fields fields, const std::string& key, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == key) v = value;
    return fields;
}

// Each value here is acceptable, so when a case replaces one of them, that member is the only
// reason to refuse the file. The same holds for kHero.
const Fields kItem = {{"Type", "\"Sword\""}, {"Name", "\"SwordStar2\""}, {"Value", "25"},
                      {"Level", "1"},        {"Attribute", "5"},         {"CriticalChance", "0"},
                      {"Amount", "1"},       {"IsStackable", "false"},   {"Star", "2"}};
const Fields kHero = {{"MaxHp", "50"},          {"CurrentHp", "50"},     {"BaseHp", "50"},
                      {"CurrentAttack", "10"},  {"BaseAttack", "10"},    {"CurrentDefence", "6"},
                      {"BaseDefence", "6"},     {"AttackSpeed", "0.8"},  {"AttackDistance", "2.0"},
                      {"CriticalChance", "0"},  {"IsCritical", "false"}, {"Level", "1"},
                      {"UpgradeNeedExp", "10"}, {"CurrentExp", "0"},     {"Money", "10"}};

// The count is raw text as well, so a case can put a value of the wrong kind there.
std::string SlotText(const Fields& item, const std::string& count = "1") {
    return "{\"DataItem\":" + Object(item) + ",\"Count\":" + count + "}";
}

enum class Kind { Int, Double, Bool, Text };
// Anything not named here counts as an integer. A new text, bool or double member of kItem or
// kHero must be added, or it is tested with the wrong list: 3.7, for one, is bad for an integer
// but good for a double.
Kind KindOf(const std::string& key) {
    if (key == "Type" || key == "Name") return Kind::Text;
    if (key == "IsStackable" || key == "IsCritical") return Kind::Bool;
    if (key == "AttackSpeed" || key == "AttackDistance") return Kind::Double;
    return Kind::Int;
}
// Values of the wrong kind for a member.
std::vector<std::string> WrongValues(Kind kind) {
    switch (kind) {
        case Kind::Int:
            // Besides wrong types, this holds numbers just past the integer limits: 2147483648 is
            // one above the largest 32-bit int, 9223372036854775808 one above the largest signed
            // 64-bit value, and 18446744073709551616 is 2^64, which would wrap to 0. Even 1.0 is
            // refused, since it is written as a fraction.
            return {"\"5\"",
                    "true",
                    "null",
                    "3.7",
                    "1.0",
                    "1e300",
                    "2147483648",
                    "-2147483649",
                    "9223372036854775808",
                    "-9223372036854775809",
                    "18446744073709551616",
                    "[]",
                    "{}"};
        // 1e400 is beyond the largest double, about 1.8e308, and would turn into infinity. The
        // largest values that must load are tested further down.
        case Kind::Double: return {"\"0.8\"", "true", "null", "[]", "{}", "1e400", "-1e400"};
        case Kind::Bool: return {"1", "0", "\"true\"", "null", "[]"};
        case Kind::Text: return {"5", "true", "null", "[]", "{}"};
    }
    return {};
}

// One row of the table. The content goes to disk byte for byte, and whether `loads` is set decides
// which expectations the start-up is held to.
struct Damage {
    std::string what;
    std::string file;     // "/Knapsack.txt"
    std::string content;  // the whole file
    // For contents that load: what the start-up must make of them (nullptr: refused).
    std::function<void(const game::DataManager&)> loads = nullptr;
};

// Takes the real backpack file both encrypted and as JSON, so a row can break either layer while
// the other stays good.
std::vector<Damage> Table(const std::string& realKnapsack, const std::string& realJson) {
    std::vector<Damage> t;
    const std::string slot = SlotText(kItem);
    // Takes finished file bytes and leaves `loads` empty, which marks the row as one to be
    // refused.
    auto refuse = [&](std::string what, std::string content, std::string file = "/Knapsack.txt") {
        t.push_back({std::move(what), std::move(file), std::move(content)});
    };
    refuse("an empty file", "");
    refuse("one byte", "A");
    std::string outside = realKnapsack;
    // Replacing a character keeps the length a multiple of 4, so the alphabet is the only thing
    // wrong.
    outside[outside.size() / 2] = '!';
    refuse("a character outside Base64", outside);
    refuse("a length that is not a multiple of 4", realKnapsack + "QU");
    std::string midPad = realKnapsack;
    midPad[midPad.size() / 2] = '=';
    refuse("\"=\" in the middle", midPad);
    // 15 bytes encode to 20 valid Base64 characters with no "=", so the text decodes well and only
    // the cipher length, not a multiple of 16, is wrong.
    refuse("15 bytes of cipher text", game::Base64Encode(std::string(15, '\x5a')));
    // The padding's last byte gives its length, 1 to 16. These three rows try 0, then 17, then a 3
    // whose two neighbours are 1 instead of 3. Each starts with "[]", so a reader that skipped the
    // check might find an array.
    refuse("bad padding (last byte 0)", SealRawBlock(std::string("[]") + std::string(14, '\0')));
    refuse("bad padding (last byte 17)", SealRawBlock(std::string("[]") + std::string(14, '\x11')));
    refuse("bad padding (inconsistent bytes)", SealRawBlock(std::string("[]") + std::string(13, '\x01') + "\x03"));
    refuse("another key", Seal(realJson, kOtherKey));
    refuse("not UTF-8 (a stray byte)", Seal("[{\"DataItem\":{\"Name\":\"\xFF\"},\"Count\":1}]"));
    refuse("not UTF-8 (an overlong slash)", Seal("[{\"DataItem\":{\"Name\":\"\xC0\xAF\"},\"Count\":1}]"));
    // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
    // allow.
    refuse("not UTF-8 (an encoded surrogate)", Seal("[{\"DataItem\":{\"Name\":\"\xED\xA0\x80\"},\"Count\":1}]"));
    // The object is a good slot, so only the missing array around it is wrong.
    refuse("a top-level object", Seal(slot));
    refuse("a top-level string", Seal("\"[]\""));
    refuse("a top-level number", Seal("30"));
    refuse("a top-level null", Seal("null"));
    refuse("JSON cut short", Seal(realJson.substr(0, realJson.size() - 1)));
    refuse("text after the array", Seal(realJson + "[]"));
    for (const char* shape : {"[[]]", "[\"x\"]", "[null]", "[1]", "[true]", "[{\"DataItem\":[]}]",
                              "[{\"DataItem\":\"SwordStar2\",\"Count\":1}]", "[{\"DataItem\":null,\"Count\":1}]",
                              "[{\"DataItem\":{\"Type\":{}},\"Count\":1}]", "[{\"Count\":1}]"})
        refuse(std::string("wrong-shaped element ") + shape, Seal(shape));
    for (const auto& [key, value] : kItem)
        for (const std::string& bad : WrongValues(KindOf(key)))
            refuse("item \"" + key + "\": " + bad, Seal("[" + SlotText(With(kItem, key, bad)) + "]"));
    for (const std::string& bad : WrongValues(Kind::Int))
        refuse("slot \"Count\": " + bad, Seal("[" + SlotText(kItem, bad) + "]"));
    for (const auto& [key, value] : kHero)
        for (const std::string& bad : WrongValues(KindOf(key)))
            refuse("hero \"" + key + "\": " + bad, Seal("[" + Object(With(kHero, key, bad)) + "]"), "/Player.txt");
    // The escapes are valid JSON and become real control characters once parsed. The text in
    // "Count" gets the row refused, and ExpectSanitised then checks that none of those characters
    // reach the log line.
    refuse("control characters in a key beside a wrong kind",
           Seal("[{\"\\u001b[2J\\r\\n\\u0007\":1,\"DataItem\":" + Object(kItem) + ",\"Count\":\"\\u001b[31m\"}]"));
    refuse("a 1 MB text", Seal("[" + SlotText(With(kItem, "Name", "\"" + std::string(1000000, 'x') + "\"")) + "]"));
    // A parser that calls itself once per level would need 100,000 nested calls here and could run
    // out of stack. The next row does the same through objects.
    refuse("nesting 100,000 deep", Seal(std::string(100000, '[') + std::string(100000, ']')));
    refuse("objects nested 100,000 deep", Seal("[" + [] {
               std::string s;
               for (int i = 0; i < 100000; ++i) s += "{\"a\":";
               return s + "1" + std::string(100000, '}');
           }() + "]"));
    // "A" is a Base64 character and 10,485,760 divides by 4, so neither the alphabet nor the
    // length rule gives this file away.
    refuse("a 10 MiB file", std::string(10u << 20, 'A'));

    // Contents at the edges that are the player's own and must load.
    auto loads = [&](std::string what, std::string json, std::function<void(const game::DataManager&)> check,
                     std::string file = "/Knapsack.txt") {
        // Unlike refuse, this takes plain JSON and seals it itself. The check runs on the data
        // right after start-up.
        t.push_back({std::move(what), std::move(file), Seal(json), std::move(check)});
    };
    loads(
        "31 backpack elements: the first 30 are taken",
        [&] {
            std::string s = "[";
            // The counts run from 1 to 31, so finding 30 in the last slot shows that the first 30
            // were kept in order and the 31st dropped.
            for (int i = 0; i < 31; ++i) s += (i ? "," : "") + SlotText(kItem, std::to_string(i + 1));
            return s + "]";
        }(),
        [](const game::DataManager& d) {
            ASSERT_EQ(d.listDataKnapsack.size(), 30u);
            EXPECT_EQ(d.listDataKnapsack[29]->Count(), 30);
        });
    loads("a byte-order mark before the array", "\xEF\xBB\xBF[" + SlotText(kItem, "3") + "]",
          [](const game::DataManager& d) { EXPECT_EQ(d.listDataKnapsack[0]->Count(), 3); });
    loads("the largest count", "[" + SlotText(kItem, "2147483647") + "]",
          [](const game::DataManager& d) { EXPECT_EQ(d.listDataKnapsack[0]->Count(), 2147483647); });
    // The value fits an int, so it is not a wrong kind. The slot loads with count 0 and the item
    // "Vuzo", and nothing is logged.
    loads("the smallest count is repaired", "[" + SlotText(kItem, "-2147483648") + "]", [](const game::DataManager& d) {
        EXPECT_EQ(d.listDataKnapsack[0]->Count(), 0);
        EXPECT_EQ(d.listDataKnapsack[0]->DataItem()->Name(), "Vuzo");
    });
    // A depth check that ignored quotes would count 200 extra levels here and refuse a good file.
    loads("brackets inside a text are not nesting",
          "[" + SlotText(With(kItem, "Name", "\"" + std::string(200, '[') + "\"")) + "]",
          [](const game::DataManager& d) { EXPECT_EQ(d.listDataKnapsack[0]->DataItem()->Name().size(), 200u); });
    loads("an unknown member with a nested value is skipped",
          "[{\"Extra\":[[[{\"x\":null}]]],\"DataItem\":" + Object(kItem) + ",\"Count\":4}]",
          [](const game::DataManager& d) { EXPECT_EQ(d.listDataKnapsack[0]->Count(), 4); });
    loads(
        "a huge finite attack speed", "[" + Object(With(kHero, "AttackSpeed", "1e300")) + "]",
        [](const game::DataManager& d) { EXPECT_EQ(d.Hero()->AttackSpeed(), 1e300); }, "/Player.txt");
    // The text rounds to the smallest positive double. It must not become 0 on the way in.
    loads(
        "the smallest attack speed", "[" + Object(With(kHero, "AttackSpeed", "5e-324")) + "]",
        [](const game::DataManager& d) { EXPECT_GT(d.Hero()->AttackSpeed(), 0.0); }, "/Player.txt");
    loads(
        "the most gold", "[" + Object(With(kHero, "Money", "2147483647")) + "]",
        [](const game::DataManager& d) { EXPECT_EQ(d.Hero()->Money(), 2147483647); }, "/Player.txt");
    return t;
}

// The index of a save file in kFiles.
std::size_t IndexOf(const std::string& file) {
    // Lists are in the same order as kFiles, so this index also picks the file's list. An unknown
    // name throws instead of letting a case check the wrong list.
    for (std::size_t i = 0; i < kFiles.size(); ++i)
        if (kFiles[i] == file) return i;
    throw std::logic_error("not a save file: " + file);
}

// A log line fit to show: no control characters, bounded.
void ExpectSanitised(const std::string& line) {
    EXPECT_LE(line.size(), 400u) << line.substr(0, 400);
    // The byte must be unsigned: with a signed char, the bytes of UTF-8 text would be negative and
    // count as below 0x20.
    for (unsigned char c : line) {
        EXPECT_GE(c, 0x20) << line;
        // Stops after the first control character, so a bad line gives one failure and not one for
        // each byte.
        if (c < 0x20) break;
    }
}

class DamagedFiles : public ::testing::Test {
protected:
    SaveKeyEnvGuard env;
};

TEST_F(DamagedFiles, EachDamageFallsBackToTheBackupThenTheNewGameAndTheRestLoads) {
    const auto saved = SavedState(1);  // the files of state 1, their ".bak" state 0
    const Lists state1 = StateLists(1), state0 = StateLists(0), fresh = NewGameLists();
    const std::string realKnapsack = *saved->Get(kSimDir + "/Knapsack.txt");
    const std::string realJson = *game::解密(realKnapsack, kKey);
    int cases = 0;
    for (const Damage& d : Table(realKnapsack, realJson)) {
        const std::size_t k = IndexOf(d.file);
        for (bool withBackup : {true, false}) {
            // Rows that must load run only once, with the backup present.
            if (d.loads && !withBackup) continue;
            ++cases;
            SCOPED_TRACE(d.what + (withBackup ? " (with a backup)" : " (no backup)"));
            auto disk = std::make_shared<SimFileSystem>(*saved);
            disk->Put(kSimDir + d.file, d.content);
            if (!withBackup) disk->Remove(kSimDir + d.file + ".bak");
            // A file the player placed by hand is not part of a committed set: without a record it loads.
            if (d.loads) disk->Remove(kSimDir + game::kSaveSetRecord);
            // Declared outside the run's scope because it is compared once more after the run has
            // ended and the disk has been rebooted.
            Lists got;
            {
                GameRun run(disk);
                got = ListsOf(*run.data);
                const auto problems = run.Problems();
                if (!d.loads && withBackup) {
                    // One bad file takes all lists back to state 0, not just its own. Mixing its
                    // backup with the other files of state 1 would give a set that was never
                    // saved.
                    EXPECT_EQ(DiffLists(got, state0), "") << "the whole previous set loads";
                } else {
                    for (std::size_t i = 0; i < got.size(); ++i) {
                        if (i == k) continue;
                        EXPECT_EQ(got[i], state1[i]) << kFiles[i] << " still loads";
                    }
                }
                if (d.loads) {
                    d.loads(*run.data);
                    // The message is built only when the expectation fails, so front() is not
                    // called on an empty list.
                    EXPECT_TRUE(problems.empty()) << problems.front();
                } else {
                    EXPECT_EQ(got[k], withBackup ? state0[k] : fresh[k]);
                    EXPECT_EQ(run.data->LoadProblems(), problems) << "the player is told what was logged";
                    // This has to be an ASSERT because the lines below read problems[0]. A failure
                    // here ends the whole test, not just this case.
                    ASSERT_EQ(problems.size(), 1u);
                    EXPECT_NE(problems[0].find(d.file.substr(1)), std::string::npos) << problems[0];
                    ExpectSanitised(problems[0]);
                    if (d.content.size() > game::SaveStore::kMaxFileBytes) {
                        // Looks for a Read call on the damaged file in the trace. Stat or open
                        // calls are allowed, as only the reading is ruled out.
                        for (const auto& e : disk->Trace())
                            EXPECT_FALSE(e.call.op == SimOp::Read && e.call.path == kSimDir + d.file)
                                << "a file too large is refused unread";
                    }
                    // A missing file gives an empty optional, which is unequal to any content, so
                    // this fails cleanly if nothing was kept.
                    EXPECT_EQ(disk->Get(kSimDir + d.file + ".corrupt"), d.content) << "kept aside, not deleted";
                }
                EXPECT_TRUE(run.data->SaveAll()) << "the next save succeeds";
            }
            // The harshest loss model leaves only flushed data, so this shows that the save
            // reached the disk and that the set chosen after the damage is now the saved one.
            EXPECT_EQ(DiffLists(Reboot(disk->AfterCrash(Loss::AllUnflushed)), got), "") << "what was saved loads";
        }
    }
    std::cout << "[ figures  ] damaged-file cases " << cases << '\n';
}

// The folder holds this one file, with no backup and no record, so a refusal must end in the new
// game's backpack. A file of n bytes gives n prefixes and 8n flips: 100 bytes would make 900
// start-ups.
TEST_F(DamagedFiles, EveryPrefixAndEveryBitFlipOfARealBackpackSaveIsRefused) {
    const auto saved = SavedState(1);
    const std::string real = *saved->Get(kSimDir + "/Knapsack.txt");
    const std::string fresh = NewGameLists()[2];
    std::size_t variants = 0, loaded = 0;
    auto check = [&](const std::string& content, const std::string& what) {
        ++variants;
        auto disk = std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir});
        disk->Put(kSimDir + "/Knapsack.txt", content);
        GameRun run(disk);
        if (game::ToJsonArray(run.data->listDataKnapsack) != fresh) {
            ++loaded;
            ADD_FAILURE() << what << " loaded as something else than the new game";
        }
        const auto problems = run.Problems();
        if (problems.size() != 1) ADD_FAILURE() << what << ": " << problems.size() << " log lines";
    };
    // Runs from the empty file up to one byte short; the whole file is left out because it would
    // load.
    for (std::size_t n = 0; n < real.size(); ++n) check(real.substr(0, n), "the prefix of " + std::to_string(n));
    for (std::size_t i = 0; i < real.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = real;
            // Some flips stay inside the Base64 alphabet: bit 1 turns "A" (0x41) into "C" (0x43),
            // and the refusal has to come from a later check. Bit 7 gives 0xC1, which is no Base64
            // character.
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            check(flipped, "bit " + std::to_string(bit) + " of byte " + std::to_string(i) + " flipped");
        }
    }
    EXPECT_EQ(loaded, 0u);
    std::cout << "[ figures  ] backpack save of " << real.size() << " bytes: " << variants
              << " prefixes and bit flips, all refused\n";
}

TEST_F(DamagedFiles, FilesKeptAsideAreNeverReplacedByLaterOnes) {
    // A run with key A saves; a run with key B cannot read those files and
    // keeps them aside; a run with key A again cannot read B's. Each time the
    // earlier kept-aside files must survive: the player's A progress is still
    // in the folder, whole, under some name.
    const std::string keyA = kKey, keyB = kOtherKey;
    auto disk = std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir});
    // The variable is set before the run is built because the start-up already decrypts with it,
    // and it stays set until both saves are done.
    auto runWith = [&](const std::string& key, int state) {
        ::setenv(game::kSaveKeyEnv, key.c_str(), 1);
        GameRun run(disk);
        ApplyState(*run.data, state);
        EXPECT_TRUE(run.data->SaveAll());
        EXPECT_TRUE(run.data->SaveAll());  // a quit saves twice: the second writes nothing
        ::unsetenv(game::kSaveKeyEnv);
    };
    const std::string progressA = StateLists(7)[0];
    runWith(keyA, 7);
    // Even i takes key B and odd i key A, so each run meets files written with the other key. The
    // states go from 8 to 22 and do not return to 7, so a match with progressA can only come from
    // the first run.
    for (int i = 0; i < 15; ++i) runWith(i % 2 ? keyA : keyB, 8 + i);
    int copies = 0, keptPlayer = 0;
    for (const auto& name : disk->List(kSimDir)) {
        // Tries every file in the folder whatever its name, and compares decrypted text. A file
        // sealed with key B does not give the first hero's text and is passed over.
        const auto text = game::解密(*disk->Get(kSimDir + "/" + name), keyA);
        if (text && *text == progressA) ++copies;
        if (name.rfind("Player.txt.corrupt", 0) == 0) ++keptPlayer;
    }
    EXPECT_GE(copies, 1) << "the first run's hero is still in the folder";
    // Equality checks both sides: the runs must fill the limit and must not go past it.
    EXPECT_EQ(keptPlayer, game::SaveStore::kMaxKeptAside) << "kept aside, but not without end";
}

TEST_F(DamagedFiles, AFolderALinkOrAPipeInPlaceOfASaveFileIsRefusedWithoutBlocking) {
    // On the real file system: things that are not plain files.
    TempDir dir{"hardening"};
    // The suffix is added to the folder's own path, so the link's target lies beside the save
    // folder, not in it.
    const std::string elsewhere = dir.path() + "-elsewhere";
    {
        std::ofstream out(elsewhere);
        // The target holds a properly encrypted array, so its content gives no reason to refuse
        // it; being a link has to be the reason.
        out << *game::加密("[]", kKey);
    }
    std::filesystem::create_directory(dir.path() + "/Knapsack.txt");
    std::filesystem::create_symlink(elsewhere, dir.path() + "/Shop.txt");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a start-up that opened it that way would hang.
    ASSERT_EQ(::mkfifo((dir.path() + "/Equip.txt").c_str(), 0600), 0);
    const Lists fresh = NewGameLists();
    {
        GameRun run(nullptr, dir.path());
        EXPECT_EQ(ListsOf(*run.data), fresh);
        const auto problems = run.Problems();
        EXPECT_EQ(problems.size(), 3u);
        for (const auto& p : problems) EXPECT_NE(p.find("not a regular file"), std::string::npos) << p;
        run.data->SetFileSystem(nullptr);
        // The save must succeed although a folder, a link and a pipe stood under three of its file
        // names at start-up.
        EXPECT_TRUE(run.data->SaveAll());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/Shop.txt"));
    // is_symlink looks at the name itself and does not follow it, so this shows that the link was
    // moved and not copied through.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/Shop.txt.corrupt")) << "the link itself set aside";
    EXPECT_TRUE(std::filesystem::exists(elsewhere)) << "its target untouched";
    // The target is outside the test folder, so it is removed by hand.
    std::filesystem::remove(elsewhere);
}

}  // namespace
}  // namespace hardening

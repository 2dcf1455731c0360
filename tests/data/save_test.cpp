// The seven save files: start-up, saving on pause/quit/destroy, the file
// format, fallbacks for missing and unreadable files, and the save key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "DataFixture.h"
#include "data/DataReport.h"

namespace {

using datatest::DataWorld;
using datatest::Exists;
using datatest::kSevenFiles;
using datatest::Snapshot;
using datatest::WriteFile;
using game::DataManager;
using testsupport::readFileIfAny;

// Each case plays one or more runs in the same folder: Start() brings up a manager, which loads
// whatever files are there, the case changes its lists or triggers a save, and EndRun() destroys
// it so that another Start() can load the result. WriteSave and ReadSave deal in the JSON text
// under the save key, while WriteFile and readFileIfAny deal in the raw bytes, which is what
// content that doesn't decrypt needs. A case that compares states takes its Snapshot before the
// run ends.
class SaveFiles : public DataWorld {
protected:
    // A shop/backpack list text of `n` slots, slot `odd` with count -3.
    static std::string SlotsWithNegative(std::size_t n, std::size_t odd) {
        std::vector<std::shared_ptr<game::DataSlot>> slots;
        for (std::size_t i = 0; i < n; ++i) {
            auto item = std::make_shared<game::DataItem>("Sword", "SwordStar2", 25, 1, 5, 0, 1, false, 2);
            // An `odd` at or past `n` matches no index, so a call such as (30, 99) gives thirty
            // slots that all have count 1.
            slots.push_back(std::make_shared<game::DataSlot>(item, i == odd ? -3 : 1));
        }
        return game::ToJsonArray(slots);
    }
};

TEST_F(SaveFiles, FirstRunIsTheNewGameAndOnlyPauseTrueWritesSevenFiles) {
    DataManager& d = Start();
    EXPECT_EQ(DataManager::Instance.get(), &d);
    EXPECT_TRUE(d.SavesEnabled());
    const std::string fresh = Snapshot(d);
    world->pause(false);  // back to the foreground
    for (const char* f : kSevenFiles) EXPECT_FALSE(Exists(Path(f))) << f;
    world->pause(true);
    // Element counts in the order of kSevenFiles. The same order makes the concatenation below
    // comparable with the snapshot, so reordering the files means reordering this table too.
    const std::size_t lengths[] = {1, 30, 30, 6, 5, 1, 1};
    std::string written;
    for (std::size_t i = 0; i < 7; ++i) {
        auto text = ReadSave(kSevenFiles[i]);
        ASSERT_TRUE(text.has_value()) << kSevenFiles[i];
        EXPECT_EQ(nlohmann::json::parse(*text).size(), lengths[i]);
        EXPECT_FALSE(Exists(Path(std::string(kSevenFiles[i]) + ".tmp")));
        written += *text;
    }
    EXPECT_EQ(written, fresh) << "the files hold the lists' JSON text, in list order";
    EXPECT_EQ(ProblemLines(), 0u);
}

TEST_F(SaveFiles, FilesAreAsciiBase64WithoutLineEndingAndPrivate) {
    Start().SaveAll();
    for (const char* f : kSevenFiles) {
        const std::string content = *readFileIfAny(Path(f));
        EXPECT_EQ(content.size() % 4, 0u);
        // The set holds no newline, so a trailing line ending would fail here as well as break the
        // multiple of four above.
        EXPECT_EQ(content.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        const auto perms = datatest::fs::status(Path(f)).permissions();
        // The mask drops the owner's bits: mode 0600 leaves none, while 0640 would leave
        // group_read and fail.
        EXPECT_EQ(perms & (datatest::fs::perms::group_all | datatest::fs::perms::others_all), datatest::fs::perms::none)
            << f;
    }
}

TEST_F(SaveFiles, SavingTheSameStateAgainWritesNothingSoTheBakKeepsTheLastSetThatDiffered) {
    // A quit saves twice with the same lists: the .bak files must still hold
    // the save before, not a second copy of this one.
    DataManager& d = Start();
    d.Hero()->SetMoney(111);
    ASSERT_TRUE(d.SaveAll());
    std::vector<std::string> first;
    for (const char* f : kSevenFiles) first.push_back(*readFileIfAny(Path(f)));
    d.Hero()->SetMoney(222);
    ASSERT_TRUE(d.SaveAll());
    std::vector<std::string> second;
    for (const char* f : kSevenFiles) second.push_back(*readFileIfAny(Path(f)));
    const auto record = readFileIfAny(Path(game::kSaveSetRecord));
    // Money 222 is already on disk, so this save and those of the quit have nothing new. If one of
    // them still moved the current files to .bak, the backups would hold 222 and no longer match
    // `first`, which was read at 111.
    ASSERT_TRUE(d.SaveAll());
    world->quit();
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(*readFileIfAny(Path(kSevenFiles[i])), second[i]) << kSevenFiles[i];
        EXPECT_EQ(*readFileIfAny(Path(std::string(kSevenFiles[i]) + ".bak")), first[i]) << kSevenFiles[i];
    }
    EXPECT_EQ(readFileIfAny(Path(game::kSaveSetRecord)), record) << "not even the record was written again";
    // Only the money changed between the two saves, so this is the pair that tells the sets apart.
    // Without a difference here the .bak comparison above would pass even if the backups held the
    // newer set.
    EXPECT_NE(first[0], second[0]);
    // The same lists in a fresh folder give the same bytes (ECB, no initialisation vector).
    EndRun();
    // The folder is emptied only after EndRun, because destroying a live manager is itself a save
    // and could put files back.
    ClearDir();
    DataManager& again = Start();
    again.Hero()->SetMoney(222);
    ASSERT_TRUE(again.SaveAll());
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(*readFileIfAny(Path(kSevenFiles[i])), second[i]);
}

TEST_F(SaveFiles, AnEmptyListIsOnePaddedBlock) {
    DataManager& d = Start();
    std::vector<std::shared_ptr<game::DataSlot>> none;
    ASSERT_TRUE(d.SaveData(none, "/Empty.txt"));
    // The text "[]" is 2 bytes, padded to one 16-byte AES block; Base64 turns 16 bytes into 6
    // groups of 4 characters, which makes 24.
    EXPECT_EQ(readFileIfAny(Path("/Empty.txt"))->size(), 24u);
    // Loading it changes nothing.
    const std::string before = Snapshot(d);
    WriteFile(Path("/Shop.txt"), *readFileIfAny(Path("/Empty.txt")));
    // An empty array is a readable file with nothing to copy, so the load succeeds and every
    // existing entry stays. It is not a request to clear the list.
    EXPECT_TRUE(d.LoadData(d.listDataShop, "/Shop.txt"));
    EXPECT_EQ(Snapshot(d), before);
}

TEST_F(SaveFiles, ARestartRestoresEveryMemberOfEveryRecord) {
    std::string saved;
    {
        DataManager& d = Start();
        game::DataPlayer& hero = *d.Hero();
        hero.SetMoney(123456), hero.SetLevel(7), hero.SetCurrentExp(3), hero.SetIsCritical(true);
        // A value below zero has to come back as it is: the snapshot comparison would show a load
        // that clamped it.
        hero.SetCurrentHp(-4);
        d.listDataShop[3] = std::make_shared<game::DataSlot>(d.listDataStar5[9], 2);
        // At this point backpack slot 0 and listDataStar1[0] are the same item object, so this
        // also changes the catalogue in memory. The catalogue is not among the seven files: after
        // the restart the backpack's item has 7 and the catalogue's is back at 0.
        d.listDataKnapsack[0]->DataItem()->SetCriticalChance(7);
        // Empty slots occur under two spellings, "Vuzo" and "vuzo". Loading must keep whichever
        // was stored, which is why slots 5 and 6 are both looked at after the restart.
        d.listDataKnapsack[5] = game::MakeEmptySlot("Vuzo");
        d.listDataEquip[0] = std::make_shared<game::DataSlot>(d.listDataStar2[0], 1);
        d.listDataAction[4] = std::make_shared<game::DataSlot>(d.listDataBlood[2], 0);
        d.listData强化[0] = std::make_shared<game::DataSlot>(d.listDataStar3[3], 1);
        d.listData打造[0] = std::make_shared<game::DataSlot>(d.listDataStar4[1], 1);
        saved = Snapshot(d);
        world->quit();
    }
    EndRun();
    DataManager& d = Start();
    EXPECT_EQ(Snapshot(d), saved);
    // Compared exactly, not within a tolerance: 0.8 has no exact binary form, so the written text
    // must carry enough digits to parse back to the same double.
    EXPECT_EQ(d.Hero()->AttackSpeed(), 0.8);
    EXPECT_EQ(d.Hero()->AttackDistance(), 2.0);
    EXPECT_EQ(d.listDataKnapsack[5]->DataItem()->Name(), "Vuzo");
    EXPECT_EQ(d.listDataKnapsack[6]->DataItem()->Name(), "vuzo");
    // Loaded records are fresh objects: the backpack no longer shares the catalogue's sword.
    EXPECT_NE(d.listDataKnapsack[0]->DataItem(), d.listDataStar1[0]);
    EXPECT_EQ(d.listDataStar1[0]->CriticalChance(), 0);
    EXPECT_EQ(ProblemLines(), 0u);
}

TEST_F(SaveFiles, NegativeBackpackCountsAreRepairedButOtherListsKeepThem) {
    const std::string slots = SlotsWithNegative(30, 7);
    WriteSave("/Knapsack.txt", slots);
    WriteSave("/Shop.txt", slots);
    DataManager& d = Start();
    EXPECT_EQ(d.listDataKnapsack[7]->Count(), 0);
    // The repair replaces the whole slot, not just the number: a sword worth 25 with count -3
    // becomes an empty item worth 0 with count 0. Slot 6 beside it keeps its count of 1, so the
    // rest of the list is untouched.
    EXPECT_EQ(d.listDataKnapsack[7]->DataItem()->Type(), "Vuzo");
    EXPECT_EQ(d.listDataKnapsack[7]->DataItem()->Name(), "Vuzo");
    EXPECT_EQ(d.listDataKnapsack[7]->DataItem()->Value(), 0);
    EXPECT_EQ(d.listDataKnapsack[6]->Count(), 1);
    EXPECT_EQ(d.listDataShop[7]->Count(), -3);
    EXPECT_EQ(d.listDataShop[7]->DataItem()->Name(), "SwordStar2");
}

TEST_F(SaveFiles, AHeroWithAnExtraKeyLoadsItsOtherMembers) {
    WriteSave("/Player.txt", R"([{"MaxHp":80,"Nickname":"x","Money":777,"AttackSpeed":0.5}])");
    DataManager& d = Start();
    EXPECT_EQ(d.Hero()->MaxHp(), 80);
    EXPECT_EQ(d.Hero()->Money(), 777);
    EXPECT_EQ(d.Hero()->AttackSpeed(), 0.5);
    EXPECT_EQ(d.Hero()->Level(), 0) << "a missing key leaves the no-argument value";
    EXPECT_EQ(ProblemLines(), 0u);
}

TEST_F(SaveFiles, ShorterFilesReplaceTheFirstEntriesLongerOnesGiveTheirFirstElements) {
    // The new game fixes each list's size, and loading overwrites by index up to the shorter
    // length. Two elements fill shop slots 0 and 1 and leave 2 to 29 as they were; forty elements
    // fill the five action slots and the other 35 are dropped; of two heroes the first one counts.
    WriteSave("/Shop.txt", SlotsWithNegative(2, 99));
    WriteSave("/Action.txt", SlotsWithNegative(40, 99));
    WriteSave("/Player.txt", R"([{"Money":1},{"Money":2}])");
    DataManager& d = Start();
    EXPECT_EQ(d.listDataShop[1]->DataItem()->Name(), "SwordStar2");
    EXPECT_EQ(d.listDataShop[2]->DataItem()->Name(), "vuzo");
    EXPECT_EQ(d.listDataShop.size(), 30u);
    EXPECT_EQ(d.listDataAction.size(), 5u);
    EXPECT_EQ(d.listDataAction[4]->DataItem()->Name(), "SwordStar2");
    EXPECT_EQ(d.listDataPlayer.size(), 1u);
    EXPECT_EQ(d.Hero()->Money(), 1);
}

TEST_F(SaveFiles, EachMissingFileLeavesOnlyItsListAtTheNewGame) {
    WriteSave("/Equip.txt", SlotsWithNegative(6, 99));
    DataManager& d = Start();
    EXPECT_EQ(d.listDataEquip[5]->DataItem()->Name(), "SwordStar2");
    EXPECT_EQ(d.listDataKnapsack[0]->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(d.Hero()->Money(), 10);
    // Six of the seven files are absent here and nothing is logged: a missing file is an ordinary
    // state, unlike one that is present but can't be read.
    EXPECT_EQ(ProblemLines(), 0u);
}

TEST_F(SaveFiles, AnUnreadableFileIsKeptAsideAndItsListStaysNew) {
    const std::string key = game::kDefaultSaveKey;
    const std::string item = R"({"Type":"Sword","Name":"SwordStar2","Value":25})";
    struct Case {
        const char* what;
        std::string content;  // the whole file
    };
    // Encrypting with the right key carries a text past the Base64 and decryption steps, so those
    // cases reach the later checks on UTF-8, JSON, shape and number range.
    auto enc = [&](const std::string& t) { return *game::加密(t, key); };
    // The cases run roughly in the order a file is decoded: raw bytes, decryption, text, JSON,
    // then element types and limits. "QUJD" is good Base64 but decodes to 3 bytes, which is no
    // whole 16-byte block, and 2147483648 is one more than a 32-bit signed int can hold.
    const Case cases[] = {
        {"not Base64", "this is not base64"},
        {"a line ending after the Base64", enc("[]") + "\n"},
        {"Base64 of a partial block", "QUJD"},
        {"an empty file", ""},
        {"another key", *game::加密("[]", "abcdefghijklmnopqrstuvwxyz012345")},
        {"not UTF-8", enc("[\"\xFF\"]")},
        {"not JSON", enc("[{\"Count\":1")},
        {"not an array", enc(R"({"Count":1})")},
        {"an element that is not an object", enc("[1]")},
        {"a float count", enc("[{\"DataItem\":" + item + ",\"Count\":1.5}]")},
        {"a bool count", enc("[{\"DataItem\":" + item + ",\"Count\":true}]")},
        {"a count past 32 bits", enc("[{\"DataItem\":" + item + ",\"Count\":2147483648}]")},
        {"a slot without an item", enc(R"([{"Count":1}])")},
        {"a malformed last element", enc("[{\"DataItem\":" + item + ",\"Count\":1},{\"DataItem\":{\"Star\":\"x\"}}]")},
        {"nested too deeply", enc("[" + std::string(40, '[') + std::string(40, ']') + "]")},
        {"larger than 1 MiB", std::string((1u << 20) + 4, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndRun();
        ClearDir();
        WriteFile(Path("/Knapsack.txt"), c.content);
        WriteSave("/Shop.txt", SlotsWithNegative(30, 99));
        DataManager& d = Start();
        // SwordStar1 is the new game's item, SwordStar2 the one in the file. The case with a good
        // first element and a malformed last one must also show SwordStar1, so a file is taken
        // whole or not at all: elements that parsed before the failure are not kept.
        EXPECT_EQ(d.listDataKnapsack[0]->DataItem()->Name(), "SwordStar1");
        EXPECT_EQ(d.listDataKnapsack[1]->Count(), 20);
        EXPECT_EQ(d.listDataShop[0]->DataItem()->Name(), "SwordStar2") << "the other files still load";
        EXPECT_FALSE(Exists(Path("/Knapsack.txt")));
        EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.corrupt")), c.content);
        EXPECT_EQ(Lines("Knapsack.txt"), 1u);
        EXPECT_EQ(ProblemLines(), 1u);
        // The next save writes a fresh file and leaves the kept one alone.
        ASSERT_TRUE(d.SaveAll());
        EXPECT_TRUE(ReadSave("/Knapsack.txt").has_value());
        EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.corrupt")), c.content);
    }
}

TEST_F(SaveFiles, TheBakFileStandsInForAnUnreadableOrMissingFile) {
    WriteFile(Path("/Knapsack.txt"), "garbage");
    WriteSave("/Knapsack.txt.bak", SlotsWithNegative(30, 99));
    WriteSave("/Shop.txt.bak", SlotsWithNegative(30, 99));  // Shop.txt itself is missing
    WriteSave("/Equip.txt", "[]");
    WriteFile(Path("/Equip.txt.bak"), "never read");
    DataManager& d = Start();
    EXPECT_EQ(d.listDataKnapsack[0]->DataItem()->Name(), "SwordStar2");
    EXPECT_EQ(d.listDataShop[0]->DataItem()->Name(), "SwordStar2");
    EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.corrupt")), "garbage");
    // Equip.txt reads well even though its array is empty, so its backup is not consulted. Had it
    // been, this text would have been rejected, moved aside and logged.
    EXPECT_EQ(readFileIfAny(Path("/Equip.txt.bak")), "never read");
    EXPECT_EQ(Lines("Knapsack.txt"), 1u);
    // The one line is for the unreadable Knapsack.txt. Shop.txt is missing and its backup steps in
    // without a message.
    EXPECT_EQ(ProblemLines(), 1u);
}

TEST_F(SaveFiles, BothUnreadableKeepBothAsideAndTheNewGame) {
    WriteFile(Path("/Knapsack.txt"), "garbage");
    WriteFile(Path("/Knapsack.txt.bak"), "garbage too");
    DataManager& d = Start();
    EXPECT_EQ(d.listDataKnapsack[1]->Count(), 20);
    EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.corrupt")), "garbage");
    // The backup gets a .corrupt name of its own, so setting it aside doesn't overwrite the main
    // file's kept copy.
    EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.bak.corrupt")), "garbage too");
    EXPECT_EQ(Lines("Knapsack.txt"), 2u);
}

TEST_F(SaveFiles, LeftoverTemporaryFilesAreRemovedUnread) {
    // Both leftovers hold valid saves, so reading them would show: the shop would have counts of 1
    // and the hero 5000 money. The clean-up goes by the names of the save files, which is why
    // Other.txt.tmp stays.
    WriteSave("/Shop.txt.tmp", SlotsWithNegative(30, 99));
    WriteSave("/Player.txt.tmp", R"([{"Money":5000}])");
    WriteFile(Path("/Other.txt.tmp"), "not ours");
    DataManager& d = Start();
    EXPECT_FALSE(Exists(Path("/Shop.txt.tmp")));
    EXPECT_FALSE(Exists(Path("/Player.txt.tmp")));
    EXPECT_TRUE(Exists(Path("/Other.txt.tmp")));
    EXPECT_EQ(d.listDataShop[0]->Count(), 0);
    EXPECT_EQ(d.Hero()->Money(), 10);
}

TEST_F(SaveFiles, SavesOnQuitAndOnDestructionOfTheLiveManager) {
    auto fs = std::make_shared<datatest::FaultyFileSystem>();
    DataManager& d = Start(fs);
    d.Hero()->SetMoney(321);
    world->quit();  // quit, then the manager's destruction: two saves, the second with nothing new
    // Seven files and two records: the first save into a folder commits one naming the empty set first.
    EXPECT_EQ(fs->total(datatest::Op::OpenWrite), 9);
    EXPECT_EQ(nlohmann::json::parse(*ReadSave("/Player.txt"))[0]["Money"], 321);
    EXPECT_TRUE(ReadSave("/DaZao.txt").has_value());
    // The destruction alone saves too.
    EndRun();
    auto fs2 = std::make_shared<datatest::FaultyFileSystem>();
    Start(fs2).Hero()->SetMoney(654);
    EndRun();
    // Eight, where the first run needed nine: this folder already has a record, so there is no
    // extra one for the empty set. The money alone changed, yet all seven files are written again
    // along with one record, because a save is committed as a set.
    EXPECT_EQ(fs2->total(datatest::Op::OpenWrite), 8);
    EXPECT_EQ(nlohmann::json::parse(*ReadSave("/Player.txt"))[0]["Money"], 654);
}

TEST_F(SaveFiles, ADuplicateManagerRemovesItselfAndNeverTouchesFiles) {
    DataManager& live = Start();
    auto fs = std::make_shared<datatest::FaultyFileSystem>();
    engine::GameObject& copyObject = world->create("DataManager (2)");
    engine::Ref<engine::GameObject> copy(copyObject);
    // The duplicate gets a file system of its own, so every operation counted in `fs` is its doing
    // and the live manager's saves don't blur the totals.
    DataManager& dup = copyObject.addComponent<DataManager>(fs);
    EXPECT_FALSE(dup.IsLive());
    EXPECT_TRUE(dup.listDataKnapsack.empty());
    // The duplicate's object still exists until the step below, so it is there for this pause. Not
    // being live must keep it from writing its empty lists over the real saves.
    world->pause(true);
    world->step(1.0f / 60.0f);
    // `copy` reads as false once its object is gone. `copyObject` and `dup` are plain references
    // and must not be used after the step.
    EXPECT_FALSE(copy) << "it removed its own object";
    EXPECT_EQ(DataManager::Instance.get(), &live);
    EXPECT_EQ(fs->total(datatest::Op::OpenWrite) + fs->total(datatest::Op::OpenRead) + fs->total(datatest::Op::Unlink) +
                  fs->total(datatest::Op::Rename),
              0);
}

TEST_F(SaveFiles, InstanceReadsAsNoneOnceTheManagerIsGone) {
    Start();
    EXPECT_TRUE(DataManager::Instance);
    EndRun();
    EXPECT_FALSE(DataManager::Instance);
    // A later run gets a live manager of its own.
    DataManager& next = Start();
    EXPECT_EQ(DataManager::Instance.get(), &next);
    EXPECT_TRUE(next.IsLive());
}

TEST_F(SaveFiles, TheManagerSurvivesSceneLoads) {
    world->registerScene("A", [this](engine::World&) { Start(); });
    world->registerScene("B", [](engine::World&) {});
    world->loadSceneNow("A");
    // Start() ran inside the scene's builder, where its result was dropped, so the manager is
    // picked up through Instance.
    DataManager* d = DataManager::Instance.get();
    ASSERT_NE(d, nullptr);
    world->loadScene("B");
    world->step(1.0f / 60.0f);
    EXPECT_EQ(DataManager::Instance.get(), d);
    // Loading the first scene again: its copy removes itself.
    world->loadScene("A");
    world->step(1.0f / 60.0f);
    // loadScene takes effect at the end of the frame that follows it, so the first step builds the
    // scene with its second manager and this one gives that copy time to remove itself. The single
    // object left is the first manager's.
    world->step(1.0f / 60.0f);
    EXPECT_EQ(DataManager::Instance.get(), d);
    EXPECT_EQ(world->objects().size(), 1u);
}

TEST_F(SaveFiles, TextsThatTheUnescapeWouldBreakStillLoadBack) {
    {
        DataManager& d = Start();
        // Turning \" into a bare quote would end the JSON string right after the first word. A
        // list with such a text therefore keeps its escapes on disk, which is logged once, and
        // must still load back to the same characters.
        d.listDataShop[0] = std::make_shared<game::DataSlot>(
            std::make_shared<game::DataItem>("Sword", "a \"quoted\" \\ name\twith tab", 1, 1, 1, 0, 1, false, 1), 1);
        d.listDataShop[1] = std::make_shared<game::DataSlot>(std::make_shared<game::DataItem>("Sword", "强化剑"), 1);
        ASSERT_TRUE(d.SaveAll());
        EXPECT_EQ(Lines("Shop.txt"), 1u);
        // Files without such texts carry no escapes: the unescape step undid the writer's \u escapes.
        world->quit();
    }
    EXPECT_EQ(ReadSave("/Knapsack.txt")->find('\\'), std::string::npos);
    EXPECT_NE(ReadSave("/Shop.txt")->find(R"(a \"quoted\" \\ name\twith tab)"), std::string::npos);
    EndRun();
    DataManager& d = Start();
    EXPECT_EQ(d.listDataShop[0]->DataItem()->Name(), "a \"quoted\" \\ name\twith tab");
    EXPECT_EQ(d.listDataShop[1]->DataItem()->Name(), "强化剑");
    // The log lines of the save belong to the run before; loading an escaped file is not a problem
    // and adds none.
    EXPECT_EQ(ProblemLines(), 0u);
}

TEST_F(SaveFiles, UnescapedNonAsciiTextIsStoredAsUtf8) {
    DataManager& d = Start();
    d.listDataShop[0] = std::make_shared<game::DataSlot>(std::make_shared<game::DataItem>("Sword", "强化剑"), 1);
    ASSERT_TRUE(d.SaveAll());
    EXPECT_NE(ReadSave("/Shop.txt")->find("\"强化剑\""), std::string::npos);
}

TEST_F(SaveFiles, TheStandardOpensslToolDecryptsAFile) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not on PATH";
    Start().SaveAll();
    std::string hex;
    // The tool takes the key as hex digits. Reading through unsigned char matters: a negative char
    // would be widened to eight digits instead of two, and the buffer has room for two and the
    // terminator.
    for (unsigned char c : std::string(game::kDefaultSaveKey)) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    const std::string out = Path("/Knapsack.plain");
    // -A tells openssl to read the Base64 as one line, which the file needs because it has no line
    // ending. ECB uses no initialisation vector, so none is passed.
    const std::string cmd = "openssl enc -d -aes-256-ecb -K " + hex + " -base64 -A -in '" + Path("/Knapsack.txt") +
                            "' -out '" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readFileIfAny(out), ReadSave("/Knapsack.txt"));
    // These 31 characters also pin the member order. Sorted keys would put "Count" before
    // "DataItem", so the text follows the records' own order.
    EXPECT_EQ(readFileIfAny(out)->substr(0, 31), R"([{"DataItem":{"Type":"Sword","N)");
}

TEST_F(SaveFiles, TheReportShowsTheHeroAndTheSixLists) {
    DataManager& d = Start();
    d.Hero()->SetMoney(42);
    const nlohmann::json r = game::DataReportSections(d);
    EXPECT_EQ(r["hero"]["Money"], 42);
    EXPECT_EQ(r["hero"]["AttackSpeed"], 0.8);
    EXPECT_EQ(r["hero"].size(), 15u);
    const std::pair<const char*, std::size_t> lists[] = {{"Shop", 30},  {"Knapsack", 30}, {"Equip", 6},
                                                         {"Action", 5}, {"QiangHua", 1},  {"DaZao", 1}};
    for (const auto& [name, n] : lists) EXPECT_EQ(r["lists"][name].size(), n) << name;
    EXPECT_EQ(r["lists"].size(), 6u);
    // The whole object is compared, so a slot in the report carries its name and count and nothing
    // more.
    EXPECT_EQ(r["lists"]["Knapsack"][0], (nlohmann::json{{"name", "SwordStar1"}, {"count", 1}}));
    EXPECT_EQ(r["lists"]["Knapsack"][1], (nlohmann::json{{"name", "BloodBottleStar1"}, {"count", 20}}));
    EXPECT_EQ(r["lists"]["Shop"][0], (nlohmann::json{{"name", "vuzo"}, {"count", 0}}));
}

// ---------------------------------------------------------------- the save key

class SaveKey : public DataWorld {};

TEST_F(SaveKey, ARefusedKeyMeansNothingIsLoadedOrSavedAndOnlyItsLengthIsLogged) {
    struct Case {
        const char* what;
        bool fromEnv;
        std::string key;
        const char* logged;
    };
    // The logged length counts bytes: thirty letters and one two-byte character make 32. That case
    // and the one with the tab have the right length and are refused for their characters alone,
    // so both length and content decide.
    const Case cases[] = {
        {"31 characters in the environment", true, std::string(31, 'k'), "length 31"},
        {"non-ASCII in the environment", true, std::string(30, 'k') + "\xC3\xA9", "length 32"},
        {"an empty environment variable", true, "", "length 0"},
        {"33 characters in settings.json", false, std::string(33, 'k'), "length 33"},
        {"a control character in settings.json", false, std::string(31, 'k') + "\t", "length 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndRun();
        env.set(game::kDefaultSaveKey);  // first a good run leaves real files behind
        {
            DataManager& d = Start();
            d.Hero()->SetMoney(555);
            ASSERT_TRUE(d.SaveAll());
        }
        EndRun();
        std::vector<std::optional<std::string>> before;
        for (const char* f : kSevenFiles) before.push_back(readFileIfAny(Path(f)));
        const auto bakBefore = readFileIfAny(Path("/Player.txt.bak"));

        ::unsetenv(game::kSaveKeyEnv);
        // Each case leaves one source for the key, so the refusal can't come from the other one.
        std::remove(Path("/settings.json").c_str());
        if (c.fromEnv) env.set(c.key);
        else WriteFile(Path("/settings.json"), nlohmann::json{{"saveKey", c.key}}.dump());
        DataManager& d = Start();
        EXPECT_FALSE(d.SavesEnabled());
        // The files hold 555 from the good run, so 10 shows that they were not read.
        EXPECT_EQ(d.Hero()->Money(), 10) << "nothing was loaded";
        EXPECT_EQ(d.listDataKnapsack.size(), 30u) << "the game still runs on the new-game state";
        EXPECT_FALSE(d.SaveAll());
        world->pause(true);
        world->quit();
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(readFileIfAny(Path(kSevenFiles[i])), before[i]) << kSevenFiles[i];
        EXPECT_EQ(readFileIfAny(Path("/Player.txt.bak")), bakBefore);
        // One line for the whole run, although SaveAll, the pause and the quit each came up
        // against the refused key.
        ASSERT_EQ(ProblemLines(), 1u);
        const std::string& line = world->log().lines().back().text;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        // Searching for an empty string succeeds at position 0, so the check below would fail for
        // that case whatever was logged.
        if (!c.key.empty()) {
            EXPECT_EQ(line.find(c.key), std::string::npos) << "the key never appears";
        }
        std::remove(Path("/settings.json").c_str());
    }
}

TEST_F(SaveKey, EnvironmentWinsOverSettingsWhichWinOverTheDefault) {
    const std::string fileKey = "settings-file-key-0123456789abcd";
    const std::string envKey = "environment-key-0123456789abcdef";
    ASSERT_TRUE(game::IsValidSaveKey(fileKey));
    ASSERT_TRUE(game::IsValidSaveKey(envKey));
    Start().SaveAll();
    EXPECT_TRUE(ReadSave("/Player.txt", game::kDefaultSaveKey).has_value());

    EndRun();
    WriteFile(Path("/settings.json"), R"({"clientId":"x","saveKey":")" + fileKey + "\"}");
    // The files on disk are still under the earlier key, so this start can't read them and sets
    // them aside. The save then writes a set under the key now in force, which is what ReadSave
    // confirms.
    Start().SaveAll();
    EXPECT_TRUE(ReadSave("/Player.txt", fileKey).has_value());

    EndRun();
    env.set(envKey);
    Start().SaveAll();
    EXPECT_TRUE(ReadSave("/Player.txt", envKey).has_value());
    // ReadSave with another key gives nothing, so a successful read does show which key was used.
    EXPECT_FALSE(ReadSave("/Player.txt", fileKey).has_value());

    // A settings file without "saveKey" leaves the default.
    EndRun();
    ::unsetenv(game::kSaveKeyEnv);
    WriteFile(Path("/settings.json"), R"({"clientId":"x"})");
    for (const char* f : kSevenFiles) std::remove(Path(f).c_str());
    Start().SaveAll();
    EXPECT_TRUE(ReadSave("/Player.txt", game::kDefaultSaveKey).has_value());
}

TEST_F(SaveKey, AnUnreadableSettingsFileRefusesSavesRatherThanGuessAKey) {
    // Three ways to be unusable: text that doesn't parse, JSON that is not an object, and a key
    // that is not a string. None of them falls back to the default key, unlike a settings file
    // that just has no "saveKey".
    const char* const bad[] = {"{not json", "[\"saveKey\"]", R"({"saveKey":12345})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EndRun();
        WriteFile(Path("/settings.json"), text);
        DataManager& d = Start();
        EXPECT_FALSE(d.SavesEnabled());
        EXPECT_EQ(Lines("settings.json"), 1u);
        EXPECT_FALSE(d.SaveAll());
    }
    // Ending the last run first brings its save on destruction into the check that no file was
    // written.
    EndRun();
    for (const char* f : kSevenFiles) EXPECT_FALSE(Exists(Path(f)));
}

}  // namespace

namespace {

TEST_F(SaveFiles, WithoutADataDirectoryNothingIsReadOrWritten) {
    // The directory is taken away before Start, so the manager is already without one when it
    // starts up.
    world->setDataDirectory("");
    auto fs = std::make_shared<datatest::FaultyFileSystem>();
    DataManager& d = Start(fs);
    EXPECT_FALSE(d.SavesEnabled());
    EXPECT_FALSE(d.SaveAll());
    EXPECT_EQ(d.listDataKnapsack.size(), 30u);
    // The run ends before the totals are read so that they include whatever the destruction would
    // open.
    EndRun();
    EXPECT_EQ(fs->total(datatest::Op::OpenWrite) + fs->total(datatest::Op::OpenRead), 0);
}

}  // namespace

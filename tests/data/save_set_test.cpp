// The seven files as one set: the previous set kept whole and loaded when
// the current one is damaged, files of earlier versions (no record), saves
// that a start-up would refuse, obstacles where a save writes, and one file
// saved on its own.
#include <gtest/gtest.h>

#include "DataFixture.h"

namespace {

using datatest::DataWorld;
using datatest::Exists;
using datatest::kSevenFiles;
using datatest::Snapshot;
using datatest::WriteFile;
using game::DataManager;
using testsupport::readFileIfAny;

class SaveSet : public DataWorld {
protected:
    // One run that sets the hero's gold, a shop slot and the potions, then quits (saving twice).
    std::string RunAndQuit(int money) {
        DataManager& d = Start();
        d.Hero()->SetMoney(money);
        d.listDataShop[money % 30] = std::make_shared<game::DataSlot>(d.listDataStar2[money % 10], 1 + money % 5);
        d.listDataKnapsack[1]->SetCount(money % 99);
        const std::string lists = Snapshot(d);
        world->quit();
        EndRun();
        return lists;
    }
    std::vector<std::optional<std::string>> Files() {
        std::vector<std::optional<std::string>> out;
        for (const char* f : kSevenFiles) out.push_back(readFileIfAny(Path(f)));
        return out;
    }
};

TEST_F(SaveSet, TheSetBeforeIsKeptWholeAndLoadsWhenTheCurrentOneIsDamaged) {
    const std::string first = RunAndQuit(111);
    const std::string second = RunAndQuit(222);
    EXPECT_EQ(Snapshot(Start()), second);
    EXPECT_EQ(ProblemLines(), 0u);
    EndRun();
    // One damaged file: the other six of that set must not be mixed with the set before.
    WriteFile(Path("/Knapsack.txt"), "garbage");
    DataManager& d = Start();
    EXPECT_EQ(Snapshot(d), first) << "the whole previous set, not the current one with a new-game backpack";
    ASSERT_EQ(d.LoadProblems().size(), 1u);
    EXPECT_NE(d.LoadProblems()[0].find("Knapsack.txt"), std::string::npos) << d.LoadProblems()[0];
    EXPECT_NE(d.LoadProblems()[0].find("previous save set"), std::string::npos) << d.LoadProblems()[0];
    EXPECT_EQ(readFileIfAny(Path("/Knapsack.txt.corrupt")), "garbage");
}

TEST_F(SaveSet, FilesOfAnEarlierVersionLoadAndTheFirstSaveKeepsThemAsTheBackup) {
    WriteSave("/Player.txt", R"([{"MaxHp":80,"Money":4321}])");
    WriteSave("/Equip.txt", "[]");
    const auto old = Files();
    {
        DataManager& d = Start();
        EXPECT_EQ(d.Hero()->Money(), 4321);
        EXPECT_EQ(d.Hero()->MaxHp(), 80);
        EXPECT_EQ(ProblemLines(), 0u);
        d.Hero()->SetMoney(5000);
        ASSERT_TRUE(d.SaveAll());
    }
    EXPECT_TRUE(Exists(Path(game::kSaveSetRecord)));
    EXPECT_EQ(readFileIfAny(Path("/Player.txt.bak")), old[0]);
    EXPECT_EQ(readFileIfAny(Path("/Equip.txt.bak")), old[3]);
    EXPECT_FALSE(Exists(Path("/Shop.txt.bak"))) << "a list that had no file has no backup";
    EndRun();
    EXPECT_EQ(Start().Hero()->Money(), 5000);
}

TEST_F(SaveSet, ASaveThatAStartUpWouldRefuseIsNotWrittenAndTheOldSetStays) {
    // A name with a quote keeps its escapes when written, so 150,000 CJK
    // characters (450 KB as UTF-8 in the file it loads from) become 900 KB
    // of \u escapes: past the limit a start-up reads.
    std::string name = "\\\"";
    for (int i = 0; i < 150000; ++i) name += "强";
    WriteSave("/Knapsack.txt", R"([{"DataItem":{"Type":"Sword","Name":")" + name + R"(","Star":1},"Count":1}])");
    WriteSave("/Player.txt", R"([{"Money":77}])");
    ASSERT_LT(readFileIfAny(Path("/Knapsack.txt"))->size(), game::SaveStore::kMaxFileBytes);
    const auto old = Files();
    std::string loaded;
    {
        DataManager& d = Start();
        ASSERT_EQ(d.listDataKnapsack[0]->DataItem()->Name().size(), 1 + 150000u * 3) << "it loads";
        loaded = Snapshot(d);
        world->log().clear();
        EXPECT_FALSE(d.SaveAll());
        EXPECT_EQ(Lines("cannot save Knapsack.txt"), 1u);
        EXPECT_EQ(Lines("larger than"), 1u);
        EXPECT_EQ(Files(), old) << "no file of the set was written";
        world->quit();
    }
    EndRun();
    EXPECT_EQ(Snapshot(Start()), loaded) << "the next start still has the backpack, not a new game";
}

TEST_F(SaveSet, ADirectoryWhereASaveWritesIsMovedAsideAndTheSaveGoesOn) {
    const char* const obstacles[] = {"/Player.txt.tmp", "/Knapsack.txt.bak", "/SaveSet.json.tmp"};
    int money = 10;
    for (const char* obstacle : obstacles) {
        SCOPED_TRACE(obstacle);
        EndRun();
        ClearDir();
        DataManager& d = Start();
        d.Hero()->SetMoney(++money);
        ASSERT_TRUE(d.SaveAll());
        datatest::fs::create_directories(Path(obstacle) + "/inside");
        world->log().clear();
        d.Hero()->SetMoney(++money);
        EXPECT_TRUE(d.SaveAll()) << "a directory in the way does not stop every later save";
        EXPECT_EQ(
            Lines(std::string(obstacle + 1) + ", where a save writes; moved aside as " + (obstacle + 1) + ".corrupt"),
            1u);
        EXPECT_TRUE(datatest::fs::is_directory(Path(obstacle) + ".corrupt/inside")) << "kept, not deleted";
        EndRun();
        EXPECT_EQ(Start().Hero()->Money(), money);
    }
}

TEST_F(SaveSet, OneFileSavedOnItsOwnIsANewSetWithTheOtherFilesAsTheyWere) {
    DataManager& d = Start();
    d.Hero()->SetMoney(1);
    ASSERT_TRUE(d.SaveAll());
    const auto before = Files();
    d.Hero()->SetMoney(2);  // not saved
    d.listDataShop[4] = std::make_shared<game::DataSlot>(d.listDataStar3[1], 3);
    ASSERT_TRUE(d.SaveData(d.listDataShop, "/Shop.txt"));
    const auto after = Files();
    for (std::size_t i = 0; i < 7; ++i) {
        if (i == 1) EXPECT_NE(after[i], before[i]);
        else EXPECT_EQ(after[i], before[i]) << kSevenFiles[i];
    }
    EndRun();  // the run's last save would write the gold: keep it out of this check
    ClearDir();
    for (std::size_t i = 0; i < 7; ++i) WriteFile(Path(kSevenFiles[i]), *after[i]);
    DataManager& next = Start();
    EXPECT_EQ(next.Hero()->Money(), 1);
    EXPECT_EQ(next.listDataShop[4]->Count(), 3);
}

}  // namespace

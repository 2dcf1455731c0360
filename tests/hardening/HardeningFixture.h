#pragma once
// Shared pieces of the hardening tests: runs of the game's data manager over
// any file system (usually the simulating one), distinct game states to save,
// per-list snapshots to compare, and guards that keep the tests off the
// user's files and settings.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameStates.h"
#include "SimFileSystem.h"
#include "data/DataManager.h"
#include "data/JsonForm.h"
#include "data/SaveCodec.h"
#include "data/SaveSettings.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "support/Env.h"
#include "support/Files.h"
#include "support/SaveTexts.h"

namespace hardening {

// The data folder of runs on the simulating file system.
inline const std::string kSimDir = "/save";

// The seven save files, in their order.
inline const std::array<std::string, 7> kFiles = {"/Player.txt", "/Shop.txt",     "/Knapsack.txt", "/Equip.txt",
                                                  "/Action.txt", "/QiangHua.txt", "/DaZao.txt"};

using testsupport::SaveKeyEnvGuard;
using testsupport::TempDir;

// A file system on which every save fails at once, for worlds whose last
// save (on destruction) should not touch anything that matters.
class DeadFileSystem : public game::PosixFileSystem {
public:
    int MakeDirs(const std::string&) override { return -EROFS; }
    int OpenWrite(const std::string&) override { return -EROFS; }
    int Rename(const std::string&, const std::string&) override { return -EROFS; }
    int Unlink(const std::string&) override { return -EROFS; }
};

// One run of the game's data: a world whose data manager starts up (reads
// the files) on the given file system.
struct GameRun {
    explicit GameRun(std::shared_ptr<game::FileSystem> fs, const std::string& dir = kSimDir) {
        world = std::make_unique<engine::World>();
        world->setDataDirectory(dir);
        data = &world->create("DataManager").addComponent<game::DataManager>(std::move(fs));
        if (!data->IsLive()) throw std::logic_error("another run's data manager is still live");
    }
    // Ends the run without its closing save reaching the files (emptied
    // lists also keep that save from encoding anything worth the time).
    ~GameRun() {
        if (!world || !data) return;
        data->SetFileSystem(std::make_shared<DeadFileSystem>());
        data->listDataPlayer.clear();
        for (game::SlotList* l : {&data->listDataShop, &data->listDataKnapsack, &data->listDataEquip,
                                  &data->listDataAction, &data->listData强化, &data->listData打造})
            l->clear();
    }
    GameRun(GameRun&&) = default;

    // Quits as the application does (the quit-time save, then the manager's
    // destruction); the run's data manager is gone afterwards.
    void Quit() {
        world->quit();
        data = nullptr;
    }

    // Log lines at warning level or above.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const auto& l : world->log().lines())
            if (l.level >= engine::LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    std::unique_ptr<engine::World> world;
    game::DataManager* data = nullptr;
};

// The seven lists as the JSON text their files would hold.
using Lists = std::array<std::string, 7>;

inline Lists ListsOf(const game::DataManager& d) { return testsupport::saveTexts(d); }

// The names of the files whose lists differ, or "" when all seven agree.
inline std::string DiffLists(const Lists& got, const Lists& want) {
    std::string out;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) out += (out.empty() ? "" : " ") + kFiles[i].substr(1);
    return out;
}

// What a start-up on this disk (a copy of it) loads.
inline Lists Reboot(const SimFileSystem& disk) {
    GameRun run(std::make_shared<SimFileSystem>(disk));
    return ListsOf(*run.data);
}

// The lists of state k.
inline Lists StateLists(int k) {
    SaveKeyEnvGuard env;
    GameRun run(std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir}));
    ApplyState(*run.data, k);
    return ListsOf(*run.data);
}

// The lists of a new game.
inline Lists NewGameLists() {
    SaveKeyEnvGuard env;
    GameRun run(std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir}));
    return ListsOf(*run.data);
}

// Names in the simulated data folder that end in ".tmp".
inline std::vector<std::string> TempFiles(const SimFileSystem& fs) {
    std::vector<std::string> out;
    for (const auto& n : fs.List(kSimDir))
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) out.push_back(n);
    return out;
}

// A simulated data folder holding state k saved through the game, durably,
// with state k - 1 in the ".bak" files (and the record naming both).
inline std::shared_ptr<SimFileSystem> SavedState(int k) {
    auto fs = std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir});
    {
        GameRun run(fs);
        ApplyState(*run.data, k - 1);
        if (!run.data->SaveAll()) throw std::runtime_error("the setup save failed");
        ApplyState(*run.data, k);
        if (!run.data->SaveAll()) throw std::runtime_error("the setup save failed");
    }
    return std::make_shared<SimFileSystem>(fs->AfterCrash(Loss::AllUnflushed));
}

}  // namespace hardening

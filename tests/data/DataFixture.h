#pragma once
// A world with a temporary data directory and FOREST_SAVE_KEY unset, for
// tests that start a DataManager. Dropping the world ends the run (the live
// manager saves on its destruction), as closing the game does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataTestUtil.h"
#include "data/DataManager.h"
#include "data/JsonForm.h"
#include "data/SaveCodec.h"
#include "data/SaveSettings.h"
#include "engine/World.h"
#include "support/SaveTexts.h"

namespace datatest {

class DataWorld : public ::testing::Test {
protected:
    DataWorld() { world = NewWorld(); }

    std::unique_ptr<engine::World> NewWorld() {
        auto w = std::make_unique<engine::World>();
        w->setDataDirectory(dir.path());
        return w;
    }

    // Creates the manager's object; Awake (the start-up) runs inside.
    game::DataManager& Start(std::shared_ptr<game::FileSystem> fs = nullptr) {
        return world->create("DataManager").addComponent<game::DataManager>(std::move(fs));
    }

    // Ends this run and begins a new one with an empty world.
    void EndRun() { world = NewWorld(); }

    std::string Path(const std::string& name) const { return dir.file(name); }

    // Removes every file of the data directory.
    void ClearDir() {
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    }

    // Writes a save file holding this JSON text under the key.
    void WriteSave(const std::string& name, const std::string& jsonText,
                   const std::string& key = game::kDefaultSaveKey) {
        WriteFile(Path(name), *game::加密(jsonText, key));
    }

    // The JSON text inside a save file, or nothing.
    std::optional<std::string> ReadSave(const std::string& name, const std::string& key = game::kDefaultSaveKey) {
        auto content = testsupport::readFileIfAny(Path(name));
        if (!content) return std::nullopt;
        return game::解密(*content, key);
    }

    // Log lines (warnings and errors) that contain the fragment.
    std::size_t Lines(const std::string& fragment) const {
        std::size_t n = 0;
        for (const auto& l : world->log().lines())
            if (l.level >= engine::LogLevel::Warning && l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::size_t ProblemLines() const { return Lines(""); }

    TempDir dir{"data"};
    SaveKeyEnvGuard env;
    std::unique_ptr<engine::World> world;
};

// The seven file names, each after the data folder.
inline const char* const kSevenFiles[] = {"/Player.txt", "/Shop.txt",     "/Knapsack.txt", "/Equip.txt",
                                          "/Action.txt", "/QiangHua.txt", "/DaZao.txt"};

// Every list of a manager as the JSON text a save would hold, for comparisons.
inline std::string Snapshot(const game::DataManager& d) {
    std::string out;
    for (const std::string& text : testsupport::saveTexts(d)) out += text;
    return out;
}

}  // namespace datatest

// What start-up no longer makes: a headless run (no window, no sound device)
// plays and shows its clips and sprites through the null backend and the UI
// alone, so the music is never synthesised and no icon or UI art is painted.
// The sprites and clips exist (names, sizes, lengths); only their samples and
// pixels wait for a backend that makes sound or a renderer that draws.
#include <gtest/gtest.h>

#include <filesystem>

#include "Runner.h"
#include "content/Icons.h"
#include "content/Sprites.h"
#include "content/audio/AudioClips.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "support/Files.h"

namespace {

TEST(LazyContent, AHeadlessRunThroughHomeAndABattleRendersNoClipAndPaintsNoSprite) {
    const std::filesystem::path dir = testsupport::freshDir("lazy");
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.battle = "1";
    o.frames = 120;
    {
        app::Runner runner(o);
        ASSERT_TRUE(runner.boot());
        while (!runner.finished()) runner.step(app::Runner::kFixedStep);
        EXPECT_EQ(runner.world().activeScene(), "Game森林");
        EXPECT_FALSE(runner.world().audioPlays().empty()) << "sounds were played, through the null backend";

        engine::Resources& res = runner.world().resources();
        for (const std::string& name : res.names(game::kAudioFolder)) {
            auto clip = res.load<engine::AudioClip>(game::kAudioFolder, name);
            ASSERT_TRUE(clip);
            EXPECT_GT(clip->length(), 0.0f) << name;
            EXPECT_FALSE(clip->rendered()) << name;
        }
        for (const char* folder : {game::kItemSpriteFolder, game::kUiSpriteFolder})
            for (const std::string& name : res.names(folder)) {
                auto sprite = res.load<engine::Sprite>(folder, name);
                ASSERT_TRUE(sprite);
                EXPECT_EQ(sprite->width, game::kIconSize) << name;
                EXPECT_FALSE(sprite->painted()) << name;
            }
        for (const auto& sprite : {game::sprites::panel().sprite, game::sprites::button().sprite,
                                   game::sprites::tabIcon(game::sprites::TabIcon::Bag), game::sprites::portrait()})
            EXPECT_FALSE(sprite->painted()) << sprite->name;
        EXPECT_TRUE(runner.shutdown());
    }
    std::filesystem::remove_all(dir);
}

// The pixels and samples a renderer or a sound device asks for are those of
// the recipe, made on that first call.
TEST(LazyContent, TheFirstAskPaintsAndRendersWhatTheRecipeMakes) {
    auto icon = game::itemIcon("SwordStar3");
    ASSERT_TRUE(icon);
    const std::vector<std::uint8_t>& pixels = icon->rgba();
    EXPECT_TRUE(icon->painted());
    EXPECT_EQ(pixels.size(), std::size_t(game::kIconSize * game::kIconSize * 4));
    EXPECT_EQ(&icon->rgba(), &pixels) << "painted once";

    const game::ClipPtr click = game::audioClips().click;
    EXPECT_EQ(click->samples(), game::clipRecipes()[2].render());
}

}  // namespace

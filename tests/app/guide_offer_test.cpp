// Which runs offer the first-run guide: a player's run in the window or the
// page does; the bot, scripts, --battle, recordings, replays and headless
// runs never do, so their input lands where it always did.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Options.h"
#include "Runner.h"
#include "flow/FirstRunGuide.h"
#include "support/Files.h"

namespace {

struct OfferCase {
    const char* what;
    std::function<void(app::Options&, const std::filesystem::path&)> set;  // given the run's folder
    bool offered;
};

TEST(GuideOffer, OnlyAPlayersOwnRunOffersIt) {
    const OfferCase cases[] = {
        {"a player's run", [](app::Options&, const auto&) {}, true},
        {"headless", [](app::Options& o, const auto&) { o.headless = true; }, false},
        {"the bot", [](app::Options& o, const auto&) { o.autoplay = true; }, false},
        {"a script", [](app::Options& o, const auto& d) { o.script = (d / "none.txt").string(); }, false},
        {"--battle", [](app::Options& o, const auto&) { o.battle = "1"; }, false},
        {"a recording", [](app::Options& o, const auto& d) { o.record = (d / "run.rec").string(); }, false},
    };
    for (const OfferCase& c : cases) {
        const std::filesystem::path dir = testsupport::freshDir("guide_offer");
        app::Options o;
        o.dataDir = dir.string();
        o.scene = "GameHome";
        c.set(o, dir);
        {
            app::Runner runner(o);
            runner.boot();  // a missing script fails the boot after the switch is set
            const auto* on = runner.world().findService<game::GuideSwitch>();
            ASSERT_NE(on, nullptr) << c.what;
            EXPECT_EQ(on->offered, c.offered) << c.what;
        }
        std::filesystem::remove_all(dir);
    }
}

}  // namespace

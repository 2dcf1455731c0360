// `forest --headless --autoplay`: the project's end-to-end check through the
// real executable, with the bot's section in the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "BotFixture.h"

namespace {

// Runs the game as a separate process through the shell, waits for it to end and judges it only by
// its exit status and the JSON report it leaves in a fresh directory.
TEST(ForestAutoplay, HeadlessRunReportsWhatTheBotDid) {
    const auto dir = testsupport::freshDir("autoplay");
    const std::string report = (dir / "report.json").string();
    // `env -u` drops the variable for the child process alone, so a key set in the developer's
    // shell cannot reach the run.
    const std::string cmd = "env -u FOREST_SAVE_KEY " + std::string(FOREST_BINARY_DIR) +
                            "/forest --headless --autoplay --seed 2 --data-dir " + (dir / "data").string() +
                            " --seconds 150 --report " + report + " >/dev/null 2>&1";
    // A failed run stops the test here, before a report that may not exist is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto j = nlohmann::json::parse(testsupport::readFile(report));
    ASSERT_TRUE(j.contains("bot"));
    const auto& bot = j["bot"];
    for (const char* key : {"battles", "levelsPlayed", "kills", "deaths", "itemsEquipped", "sales", "enhancements",
                            "forgings", "returnsHome"})
        EXPECT_TRUE(bot.contains(key)) << key;
    EXPECT_GE(bot["battles"].get<int>(), 1);
    EXPECT_GE(bot["itemsEquipped"].get<int>(), 1);
    // The level is reported as text, so it is compared with "1" and not with the number 1.
    EXPECT_EQ(bot["levelsPlayed"][0], "1");
    EXPECT_EQ(bot["sales"], j["shop"]["sales"]);
    std::filesystem::remove_all(dir);
}

}  // namespace

// The preferences file is written the way the save files are: never through
// a link placed at its temporary name, private, and a failure says so and
// leaves the previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFileIfAny;

class PrefsFile : public ::testing::Test {
protected:
    // The directory comes first because path is made from it when the fixture is built.
    testsupport::TempDir dir{"prefs"};
    std::string path = dir.file("/prefs.json");
    engine::Log log;
};

TEST_F(PrefsFile, ALinkAtTheTemporaryNameIsReplacedNotFollowed) {
    const std::string elsewhere = dir.file("/elsewhere.txt");
    { std::ofstream(elsewhere) << "someone else's file"; }
    // A save that simply opened the temporary name for writing would go through this link and
    // overwrite the other file's text.
    fs::create_symlink(elsewhere, path + ".tmp");
    engine::Prefs prefs;
    prefs.open(path, &log);
    prefs.setFloat("volume", 0.5f);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(readFileIfAny(elsewhere), "someone else's file");
    // symlink_status looks at the name itself, where status would follow a link and report on its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    // The mask keeps the bits for group and others: mode 0600 leaves none, while 0644 would leave
    // 0044 and fail.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    engine::Prefs again;
    again.open(path, &log);
    EXPECT_EQ(again.getFloat("volume"), 0.5f);
}

TEST_F(PrefsFile, AStaleTemporaryFileIsReplacedAndADirectoryThereFailsTheSaveWithOneLine) {
    { std::ofstream(path + ".tmp") << "left over"; }
    engine::Prefs prefs;
    prefs.open(path, &log);
    prefs.setFloat("a", 1.0f);
    ASSERT_TRUE(prefs.save());
    // Clears the name, which is no error if nothing is there, so that a directory can be made in
    // its place and block the next save.
    fs::remove(path + ".tmp");
    const auto saved = readFileIfAny(path);
    fs::create_directory(path + ".tmp");
    prefs.setFloat("a", 2.0f);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(log.count("cannot write the preferences file"), 1u);
    EXPECT_EQ(readFileIfAny(path), saved) << "the previous file stays";
}

}  // namespace

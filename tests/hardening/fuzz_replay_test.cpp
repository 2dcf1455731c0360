// The fuzz inputs in the ordinary test run: every seed of fuzz/corpus/<target>/
// and every kept crash input of fuzz/regressions/<target>/ goes through the
// same entry point as in the fuzz binaries, built with the normal compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "FuzzEntries.h"
#include "HardeningFixture.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

using Entry = std::string (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;
    Entry entry;
};

const Target kTargets[] = {
    {"load_chain", &fuzz::LoadChain},
    {"records_json", &fuzz::RecordsJson},
    {"base64", &fuzz::Base64Decoder},
};

// Feeds every file under the folder to the entry; the number of files.
int Replay(const Target& t, const fs::path& folder) {
    int n = 0;
    if (!fs::is_directory(folder)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
        if (e.path().extension() == ".md") continue;
        const std::string bytes = testsupport::readFile(e.path());
        ++n;
        EXPECT_EQ(t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << t.name << ": " << e.path().string();
    }
    return n;
}

TEST(FuzzReplay, EverySeedAndEveryKeptCrashInputPassesItsTarget) {
    SaveKeyEnvGuard env;
    const fs::path root = fs::path(FOREST_SOURCE_DIR) / "fuzz";
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        const int seeds = Replay(t, root / "corpus" / t.name);
        const int crashes = Replay(t, root / "regressions" / t.name);
        EXPECT_GT(seeds, 0) << "a seed corpus is committed";
        std::cout << "[ figures  ] " << t.name << ": " << seeds << " seeds, " << crashes
                  << " kept crash inputs replayed\n";
    }
}

}  // namespace
}  // namespace hardening

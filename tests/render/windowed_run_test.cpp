// The game in a real window reports as a headless run does: script lines
// that failed or were still waiting when the run ended are listed on standard
// error and fail the run, and so does a report that cannot be written. Needs
// a display (CI runs ctest under xvfb-run); without one it is skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";

class WindowedRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = testsupport::freshDir("windowed_run");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Runs forest in a window on the home screen for a second of game time; the exit status and standard error.
    std::pair<int, std::string> run(const std::string& extra) {
        const fs::path err = dir / "stderr";
        const std::string cmd = "env -u FOREST_SAVE_KEY SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 " + kForest +
                                " --data-dir " + (dir / "data").string() + " --scene GameHome --seconds 1 " + extra +
                                " >/dev/null 2>" + err.string();
        const int rc = std::system(cmd.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, testsupport::readFile(err)};
    }
    fs::path dir;
};

TEST_F(WindowedRun, ScriptLinesNotCarriedOutAndAnUnwritableReportFailTheRun) {
    struct Case {
        const char* what;
        const char* script;  // nothing: no --script
        std::string report;
        int status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a script carried out to the end", "wait 0.2\n", "", 0, {}},
        {"a missing object and a wait cut short",
         "click Canvas/Nowhere\nwait 30\nkey Left\n",
         "",
         1,
         {"script line 1 (click): no object", "script line 2 (wait): still under way",
          "script line 3 (key): not reached"}},
        {"a report into a folder that is not there",
         nullptr,
         (dir / "none" / "report.json").string(),
         1,
         {"--report: cannot write"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string extra;
        if (c.script) {
            std::ofstream(dir / "play.script", std::ios::trunc) << c.script;
            extra += " --script " + (dir / "play.script").string();
        }
        if (!c.report.empty()) extra += " --report " + c.report;
        const auto [status, err] = run(extra);
        if (status != 0 && err.find("cannot open the window") != std::string::npos)
            GTEST_SKIP() << "the display has no usable GL: " << err;
        EXPECT_EQ(status, c.status) << err;
        for (const std::string& s : c.said) EXPECT_NE(err.find(s), std::string::npos) << err;
    }
}

}  // namespace

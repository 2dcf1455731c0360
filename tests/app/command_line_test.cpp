// The forest executable's refusals: every bad value or combination on the
// command line stops it with a message naming the option and a non-zero
// status (never a hang or a run that ignores it); a report or log that cannot
// be written, and a script that did not complete, fail the run; warnings
// reach standard error; nothing a file holds reaches the terminal unescaped;
// the data folder's permissions are the player's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/SaveSettings.h"
#include "engine/Utf8.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// The path serves both as the program to execute and as its argv[0].
const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";

// What one run left behind. A run ended by a signal has no exit status and keeps -1, which is also
// "not 0", so a test that expects a refusal has to look at hung separately.
struct Exit {
    int status = -1;    // the exit status; -1 when killed
    bool hung = false;  // still running after the time allowed, then killed
    std::string err;    // standard error
};

// Runs forest with these arguments (no shell), standard output and error to
// files, for at most `limit` seconds.
Exit runForest(const std::vector<std::string>& args, const fs::path& scratch, double limit = 5.0) {
    // Runs in the same scratch folder share this file. Opening it with "w" truncates it, so err
    // holds the messages of the latest run alone.
    const fs::path errFile = scratch / "stderr";
    const pid_t pid = ::fork();
    // The child drops these variables so that settings of the shell that started the tests cannot
    // change a run. The test process keeps its own environment.
    if (pid == 0) {
        for (const char* v : {game::kSaveKeyEnv, "FOREST_ACCOUNT_OUTCOME", "FOREST_CLIENT_TOKEN"}) ::unsetenv(v);
        // The child ends with _exit, not exit: it is a copy of the test process, and exit would
        // run that process's exit handlers and flush its buffered output a second time. 126 and
        // 127 then show up as ordinary exit statuses, for a failed redirection and a failed exec.
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr)) ::_exit(126);
        // execv wants an array of mutable char pointers ending in null, though it does not write
        // through them. The pointers refer to kForest and args, which stay alive until the exec
        // replaces the process.
        std::vector<char*> argv{const_cast<char*>(kForest.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kForest.c_str(), argv.data());
        ::_exit(127);
    }
    Exit e;
    int status = 0;
    // The steady clock does not jump when the system time is set, so the limit measures time that
    // really passed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // With WNOHANG, waitpid returns 0 as long as the child runs, and its pid once it has ended and
    // been reaped.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // After the kill a blocking waitpid reaps the child, so no zombie remains. The status
            // then reports a signal and not an exit, which leaves e.status at -1.
            e.hung = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        // Pausing between polls keeps the wait from using a whole core, and delays noticing the
        // end by about 5 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) e.status = WEXITSTATUS(status);
    // Read after the child has ended, when everything it wrote to standard error is in the file.
    e.err = testsupport::readFile(errFile);
    return e;
}

// Gives each test a fresh folder with three kinds of path to pass as arguments: a data folder, an
// existing directory and a script that parses.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("cli");
        // Named but not created: the executable has to make its data folder, and a test that needs
        // files in it beforehand creates it first.
        data = (dir / "data").string();
        fs::create_directories(dir / "folder");
        folder = (dir / "folder").string();
        script = (dir / "ok.script").string();
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before a run opens it.
        std::ofstream(script) << "wait 0.1\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string data, folder, script;
};

TEST_F(CommandLine, BadValuesAndCombinationsAreRefusedByName) {
    // One command line and the option its message must contain. Where two options clash, this is
    // the one of the pair that has to be named.
    struct Case {
        std::vector<std::string> args;
        const char* option;  // named in the message
    };
    // The parent "none" does not exist, so this path can neither be read nor be created as a file.
    const std::string missing = (dir / "none" / "x").string();
    // Several numbers sit just where a careless conversion goes wrong: 18446744073709551617 is
    // 2^64 + 1 and would wrap round to 1 frame, and 1e400 is beyond a double and turns into
    // infinity. script + "/data" needs a regular file to act as a directory, so it cannot be
    // created. When adding a row, keep the rest of its command line valid, or another refusal may
    // answer first.
    const Case cases[] = {
        // numbers: finite and in range
        {{"--headless", "--data-dir", data, "--seconds", "nan"}, "--seconds"},
        {{"--headless", "--data-dir", data, "--seconds", "inf"}, "--seconds"},
        {{"--headless", "--data-dir", data, "--seconds", "-1"}, "--seconds"},
        {{"--headless", "--data-dir", data, "--seconds", "1e400"}, "--seconds"},
        {{"--headless", "--data-dir", data, "--frames", "-5"}, "--frames"},
        {{"--headless", "--data-dir", data, "--frames", "18446744073709551617"}, "--frames"},
        {{"--headless", "--data-dir", data, "--frames", "2.5"}, "--frames"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--seed", "-1"}, "--seed"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--seed", "99999999999999999999"}, "--seed"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--seed", "0x10"}, "--seed"},
        {{"--data-dir", data, "--frames", "1", "--width", "0"}, "--width"},
        {{"--data-dir", data, "--frames", "1", "--height", "99999"}, "--height"},
        {{"--data-dir", data, "--frames", "1", "--screenshot-every", "nan"}, "--screenshot-every"},
        {{"--data-dir", data, "--frames", "1", "--screenshot-every", "0"}, "--screenshot-every"},
        // texts that would silently mean "not given", and names that lead nowhere
        {{"--headless", "--data-dir", data, "--frames", "1", "--battle", ""}, "--battle"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--battle", "35"}, "--battle"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--scene", ""}, "--scene"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--scene", "Nowhere"}, "--scene"},
        {{"--headless", "--data-dir", "", "--frames", "1"}, "--data-dir"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--report", ""}, "--report"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--log", ""}, "--log"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--script", ""}, "--script"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--script", folder}, "--script"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--script", missing}, "--script"},
        // files that cannot be written
        {{"--headless", "--data-dir", data, "--frames", "1", "--report", folder}, "--report"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--report", missing}, "--report"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--log", folder}, "--log"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--log", missing}, "--log"},
        {{"--headless", "--data-dir", script + "/data", "--frames", "1"}, "--data-dir"},
        // options that cannot go together
        {{"--headless", "--data-dir", data, "--frames", "1", "--autoplay", "--script", script}, "--autoplay"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--battle", "1", "--script", script}, "--battle"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--battle", "1", "--autoplay"}, "--autoplay"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--seconds", "1"}, "--frames"},
        {{"--headless", "--data-dir", data}, "--frames"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--screenshot", missing}, "--screenshot"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--width", "800"}, "--width"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--bench", "render"}, "--bench"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--bench", "probe"}, "--bench"},
        {{"--data-dir", data, "--frames", "1", "--screenshot-dir", folder}, "--screenshot-dir"},
        {{"--data-dir", data, "--bench", "render", "--autoplay"}, "--bench"},
        {{"--data-dir", data, "--bench", "paint"}, "--bench"},
        // recordings: a replay brings its own seed, scene, input and length
        {{"--headless", "--data-dir", data, "--frames", "1", "--record", ""}, "--record"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--record", folder}, "--record"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--record", missing}, "--record"},
        {{"--headless", "--data-dir", data, "--replay", ""}, "--replay"},
        {{"--headless", "--data-dir", data, "--replay", folder}, "--replay"},
        {{"--headless", "--data-dir", data, "--replay", missing}, "--replay"},
        {{"--headless", "--data-dir", data, "--replay", script}, "--replay"},  // not a recording
        {{"--headless", "--replay", script}, "--replay"},                      // no --data-dir
        {{"--headless", "--data-dir", data, "--replay", script, "--autoplay"}, "--autoplay"},
        {{"--headless", "--data-dir", data, "--replay", script, "--script", script}, "--script"},
        {{"--headless", "--data-dir", data, "--replay", script, "--battle", "1"}, "--battle"},
        {{"--headless", "--data-dir", data, "--replay", script, "--scene", "GameHome"}, "--scene"},
        {{"--headless", "--data-dir", data, "--replay", script, "--seed", "2"}, "--seed"},
        {{"--headless", "--data-dir", data, "--replay", script, "--frames", "2"}, "--frames"},
        {{"--headless", "--data-dir", data, "--replay", script, "--record", missing}, "--record"},
        {{"--data-dir", data, "--bench", "render", "--record", missing}, "--bench"},
        // the balance log follows the bot, and names a file
        {{"--headless", "--data-dir", data, "--frames", "1", "--balance-log", missing}, "--balance-log"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--autoplay", "--balance-log", ""}, "--balance-log"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--autoplay", "--balance-log", folder}, "--balance-log"},
        {{"--headless", "--data-dir", data, "--replay", script, "--balance-log", missing}, "--balance-log"},
        {{"--headless", "--data-dir", data, "--frames", "1", "--autoplay", "--balance-log", script + "/no/such"},
         "--balance-log"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The quotes make an empty argument visible in the trace, as ''.
        for (const std::string& a : c.args) line += " '" + a + "'";
        SCOPED_TRACE("forest" + line);
        const Exit e = runForest(c.args, dir);
        // Checked apart from the status, because a killed run has status -1 and would pass the
        // next line.
        EXPECT_FALSE(e.hung) << "still running after 5 s";
        EXPECT_NE(e.status, 0);
        EXPECT_NE(e.err.find(c.option), std::string::npos) << e.err;
    }
}

// The counterpart of the refusals: the largest seed, 2^64 - 1, the smallest, 0, and a run of no
// frames at all are valid and must end with status 0.
TEST_F(CommandLine, GoodValuesAtTheEndsOfTheirRangesRun) {
    const std::vector<std::string> cases[] = {
        {"--seed", "18446744073709551615", "--frames", "0"},
        {"--seed", "0", "--seconds", "0.05"},
        {"--frames", "3", "--report", (dir / "report.json").string(), "--log", (dir / "forest.log").string()},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), extra.begin(), extra.end());
        // These runs really start the game, so they get 60 s instead of the default 5.
        const Exit e = runForest(args, dir, 60.0);
        EXPECT_EQ(e.status, 0) << extra[0] << " " << extra[1] << ": " << e.err;
    }
    // The third run names both files; status 0 alone would not show that something was written to
    // them.
    EXPECT_FALSE(testsupport::readFile(dir / "report.json").empty());
    EXPECT_FALSE(testsupport::readFile(dir / "forest.log").empty());
}

// The exact status is compared, so 1 for an incomplete script cannot be confused with a killed run
// (-1) or a failed start (126 or 127).
TEST_F(CommandLine, AScriptThatDidNotCompleteFailsAndSaysWhichLines) {
    struct Case {
        const char* what;
        const char* text;
        int status;
        std::vector<const char*> said;
    } const cases[] = {
        {"carried out to the end", "wait 0.1\nkey Left 0.1\n", 0, {}},
        {"a missing object", "click Canvas/Nowhere\nwait 0.1\n", 1, {"line 1 (click): no object"}},
        {"a wait longer than the run",
         "wait 0.1\nwait 100\nkey Left\nkey Right\n",
         1,
         {"line 2 (wait): still under way", "line 3 (key) and 1 more after it: not reached"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Truncating matters because the cases reuse one file name: a shorter text must not keep
        // the tail of a longer one.
        std::ofstream(dir / "play.script", std::ios::trunc) << c.text;
        const Exit e = runForest({"--headless", "--data-dir", data, "--scene", "GameHome", "--seconds", "1", "--script",
                                  (dir / "play.script").string()},
                                 dir, 60.0);
        EXPECT_EQ(e.status, c.status) << e.err;
        for (const char* s : c.said) EXPECT_NE(e.err.find(s), std::string::npos) << e.err;
    }
}

// The literal is written in two pieces because a hex escape takes in every hex digit that follows;
// in one piece, \x9b would swallow the 31 after it. The bytes c2 9b are U+009B in UTF-8.
TEST_F(CommandLine, BytesFromAScriptReachTheTerminalEscaped) {
    // An escape sequence that clears the screen, a C1 control introducer, a byte that is not UTF-8.
    const std::string nasty =
        "\x1b[2J\xc2\x9b"
        "31m\xff";
    // The same bytes enter a message by three routes: as an unknown command, as an object path
    // that fails during play, and as a number that does not parse.
    const struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"refused at parse", nasty + "\n"},
        {"a missing object while playing", "click \"Canvas/" + nasty + "\"\n"},
        {"a bad number", "wait " + nasty + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Binary mode writes the bytes exactly as they stand.
        std::ofstream(dir / "nasty.script", std::ios::binary | std::ios::trunc) << c.text;
        const Exit e = runForest({"--headless", "--data-dir", data, "--scene", "GameHome", "--frames", "30", "--script",
                                  (dir / "nasty.script").string()},
                                 dir, 60.0);
        EXPECT_NE(e.status, 0);
        EXPECT_NE(e.err.find("\\x1b[2J\\u009b31m\\xff"), std::string::npos) << e.err;
        // What reaches the terminal is UTF-8 without a control character but the line ends.
        EXPECT_TRUE(engine::isValidUtf8(e.err)) << e.err;
        // Checks code points, not bytes: 0x80 to 0x9f also occur as continuation bytes of harmless
        // characters. The ranges cover the C0 controls but for the newline, DEL and the C1
        // controls, so a tab or carriage return fails too.
        for (const char32_t cp : engine::decodeUtf8(e.err))
            EXPECT_FALSE((cp < 0x20 && cp != '\n') || (cp >= 0x7f && cp <= 0x9f)) << "U+" << std::hex << unsigned(cp);
    }
}

TEST_F(CommandLine, WarningsReachStandardErrorAndTheLogFileToo) {
    // The fixture leaves the data folder uncreated, and the broken file has to be there before the
    // first run. It is written once for all four runs, so a run must not repair or replace it.
    fs::create_directories(data);
    std::ofstream(data + "/settings.json") << "{ not json";
    const std::string log = (dir / "forest.log").string();
    // The start screen reads the platform settings, the home screen the save key.
    const std::pair<const char*, const char*> scenes[] = {
        {"GameStart", "[warning] platform: settings.json is unreadable"},
        {"GameHome", "[error] save: settings.json is unreadable"}};
    for (bool withLog : {false, true}) {
        for (const auto& [scene, line] : scenes) {
            SCOPED_TRACE(std::string(scene) + (withLog ? " with --log" : " without --log"));
            std::vector<std::string> args = {"--headless", "--data-dir", data, "--scene", scene, "--frames", "2"};
            if (withLog) args.insert(args.end(), {"--log", log});
            const Exit e = runForest(args, dir, 60.0);
            // An unreadable settings file is reported but does not fail the run.
            EXPECT_EQ(e.status, 0) << e.err;
            EXPECT_NE(e.err.find(line), std::string::npos) << e.err;
            EXPECT_EQ(e.err.find("[info]"), std::string::npos) << "information stays in the log: " << e.err;
        }
    }
    // Both runs with --log name the same file, and it is read after the second, so by then it has
    // to hold the lines of both scenes.
    const std::string logged = testsupport::readFile(log);
    for (const auto& [scene, line] : scenes) EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_NE(logged.find("[info]"), std::string::npos) << logged;
}

TEST_F(CommandLine, TheDataFolderIsMadePrivateButAnExistingOneKeepsItsPermissions) {
    // The child inherits the umask. Under 022 a folder made with default permissions would come
    // out as 0755, so the 0700 expected below can only come from the program itself.
    const mode_t mask = ::umask(022);
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 0755);
    // Neither level exists yet, so the run has to create two folders.
    const fs::path fresh = dir / "new" / "deeper";
    for (const fs::path& d : {shared, fresh}) {
        const Exit e = runForest({"--headless", "--data-dir", d.string(), "--frames", "1"}, dir, 60.0);
        EXPECT_EQ(e.status, 0) << e.err;
    }
    ::umask(mask);
    auto mode = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        // Keeps the permission bits with setuid, setgid and sticky, and drops the file type that
        // st_mode also carries.
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(shared), 0755u) << "a folder that was there is left as it was";
    EXPECT_EQ(mode(fresh), 0700u);
    EXPECT_EQ(mode(dir / "new"), 0700u) << "so is a parent made on the way";
}

}  // namespace

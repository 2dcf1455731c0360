// The log: texts from outside shown with every control character and
// malformed byte escaped, warnings on standard error whether or not there is
// a file, and the file given the same escaped lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "support/Files.h"

namespace {

// Checks how the log treats text it did not write itself. sanitize() is fed a table of inputs with
// byte limits and must return the printable form. The second test sends hostile text through a Log
// and compares standard error, the file and the in-memory record: the two outputs carry the
// escaped form, while memory keeps the raw bytes.
TEST(LogSanitize, EscapesWhatATerminalWouldObeyAndCutsOnACharacter) {
    struct Case {
        const char* what;
        std::string text;
        // Counted in input bytes and rounded up to a whole character: with limit 3, "ab森林" keeps
        // all of 森, which ends at byte 5, and then gets the dots.
        std::size_t maxBytes;
        std::string shown;
    } const cases[] = {
        {"plain text and CJK stay", "click 森林 ok", 64, "click 森林 ok"},
        {"C0 controls and DEL", "a\nb\x01\x1b[2J\x7f", 64, "a\\x0ab\\x01\\x1b[2J\\x7f"},
        {"C1 controls (U+009B starts a sequence on some terminals)",
         "x\xc2\x9b"
         "31m\xc2\x85",
         64, "x\\u009b31m\\u0085"},
        {"a lone continuation byte and a byte never in UTF-8", "a\x80z\xff", 64, "a\\x80z\\xff"},
        {"a sequence cut short", "ok\xe6\x9e", 64, "ok\\xe6\\x9e"},
        {"an overlong slash and a surrogate", "\xc0\xaf\xed\xa0\x80", 64, "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"a replacement character that was really there", "\xef\xbf\xbd", 64, "\xef\xbf\xbd"},
        {"cut after the limit", std::string(100, 'x'), 8, "xxxxxxxx..."},
        {"never inside a character", "ab森林", 3, "ab森..."},
        {"no limit", std::string(300, 'y'), std::string::npos, std::string(300, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Log::sanitize(c.text, c.maxBytes), c.shown) << c.what;
}

TEST(LogEcho, WarningsAndErrorsReachStandardErrorWithOrWithoutAFile) {
    const auto dir = testsupport::freshDir("log");
    const auto path = (dir / "forest.log").string();
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a file" : "without a file");
        engine::Log log;
        if (withFile) {
            ASSERT_TRUE(log.openFile(path));
        }
        // Sets the lowest level echoed, so the info line below must be missing from standard
        // error, though the file receives it.
        log.setEcho(engine::LogLevel::Warning);
        ::testing::internal::CaptureStderr();
        log.info("an ordinary line");
        log.warning("a refused key \x1b]0;title\x07");
        log.error("a save that failed");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "[warning] a refused key \\x1b]0;title\\x07\n[error] a save that failed\n");
        EXPECT_TRUE(log.contains("a refused key \x1b]0;title\x07")) << "the memory keeps the text itself";
    }
    // Only the second round opened the file, so each line appears once. That round's Log is
    // already destroyed when the file is read.
    EXPECT_EQ(testsupport::readFile(path),
              "[info] an ordinary line\n[warning] a refused key \\x1b]0;title\\x07\n[error] a save that failed\n");
    // Without setEcho even an error stays off standard error.
    engine::Log quiet;
    ::testing::internal::CaptureStderr();
    quiet.error("no echo asked for");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The parent folder does not exist: openFile reports failure by returning false.
    EXPECT_FALSE(quiet.openFile((dir / "missing" / "forest.log").string()));
    std::filesystem::remove_all(dir);
}

}  // namespace

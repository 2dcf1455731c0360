// The platform settings (environment, settings.json, defaults), the outcome
// words of the offline layer, and reading "unionid" from a profile.
#include <gtest/gtest.h>

#include "StartFixture.h"
#include "account/Platform.h"
#include "data/FileSystem.h"

namespace {

using accounttest::StartFixture;

// Tests that call the settings loader directly, without building a scene. The inherited set-up has
// already put the platform variables aside and opened a world on a temporary folder, so a test
// sees just the file and variables it sets itself.
class AccountSettingsTest : public StartFixture {
protected:
    game::AccountSettings load() {
        // File and environment are read anew on each call, so a test can change either one and
        // load again.
        game::PosixFileSystem fs;
        return game::LoadAccountSettings(fs, dir.string(), world->log());
    }
};

const std::string kToken = "Q7fK2mZp9LxR4tVb8NcW1yHs6DgJ3uEa5oTiXkYq";  // 40 letters and digits

// A missing settings.json is an ordinary case: every member gets its default and nothing is logged
// at warning level or above.
TEST_F(AccountSettingsTest, DefaultsWithoutFileOrEnvironment) {
    const auto s = load();
    EXPECT_EQ(s.clientId, game::kDefaultClientId);
    // The built-in ID has to pass the same form check as a configured one.
    EXPECT_TRUE(game::IsValidClientId(s.clientId));
    EXPECT_EQ(s.clientToken, "");
    EXPECT_EQ(s.serverUrl, "");
    EXPECT_EQ(s.region, "cn");
    EXPECT_EQ(s.outcome, "");
    EXPECT_TRUE(problems().empty());
}

TEST_F(AccountSettingsTest, FileGivesEverySettingAndTheEnvironmentOverridesIt) {
    // The raw string is interrupted to splice in the token. The file also has a saveKey member,
    // and the empty problem list below shows that the loader raises no warning over it.
    writeSettings(R"({"saveKey": "ForestArpg-SaveKey-2024-default!", "clientId": "abcdefghij01234567",
                      "clientToken": ")" +
                  kToken + R"(", "serverUrl": "https://forest.example.cn",
                      "region": "cn", "accountOutcome": "notoken"})");
    auto s = load();
    EXPECT_EQ(s.clientId, "abcdefghij01234567");
    EXPECT_EQ(s.clientToken, kToken);
    EXPECT_EQ(s.serverUrl, "https://forest.example.cn");
    EXPECT_EQ(s.outcome, "notoken");
    EXPECT_TRUE(problems().empty());

    // Ten letters and eight digits make the 18 characters of a valid ID, so the override is
    // accepted on its form.
    env.set(game::kClientIdEnv, std::string("zzzzzzzzzz99999999"));
    env.set(game::kAccountOutcomeEnv, std::string());  // set but empty still counts
    s = load();
    EXPECT_EQ(s.clientId, "zzzzzzzzzz99999999");
    EXPECT_EQ(s.outcome, "");
    EXPECT_EQ(s.clientToken, kToken) << "the members without a variable still come from the file";
}

// Each bad value is logged with its source and, where it helps, its length; never the value itself.
TEST_F(AccountSettingsTest, BadValuesWarnWithoutShowingThem) {
    struct Case {
        const char* member;
        const char* json;    // the member's JSON value
        const char* secret;  // must not appear in the log
        const char* warning;
    };
    // Each row puts one bad member in the file. The lengths in the expected warnings count the
    // value without its JSON quotes: Secret-ClientID has 15 bytes.
    const Case cases[] = {
        {"clientId", R"("Secret-ClientID")", "Secret-ClientID",
         "client ID from settings.json is not 18 lower-case letters and digits (length 15 bytes)"},
        {"clientToken", R"("sEcReT-t0ken!")", "sEcReT-t0ken!",
         "client token from settings.json is not 40 letters and digits (length 13 bytes)"},
        {"serverUrl", R"("http://user:pw@host")", "user:pw",
         "server URL from settings.json is not an https:// address"},
        {"region", R"("global-region")", "global-region", "region from settings.json is not \"cn\""},
        {"clientToken", "12345", "12345", "\"clientToken\" in settings.json is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Dropping the lines of the previous case lets the count below stand for this case alone.
        world->log().clear();
        // The value is inserted as raw JSON, quotes included, so the 12345 row really is a number
        // and tests the type check rather than the form check.
        writeSettings(std::string("{\"") + c.member + "\": " + c.json + "}");
        const auto s = load();
        // Matters most for the region row, where the refused value must give way to the default.
        EXPECT_EQ(s.region, "cn");
        // Must be fatal, because the next checks index the first problem.
        ASSERT_EQ(problems().size(), 1u);
        EXPECT_NE(problems()[0].find(c.warning), std::string::npos) << problems()[0];
        EXPECT_EQ(problems()[0].find(c.secret), std::string::npos) << problems()[0];
    }
}

TEST_F(AccountSettingsTest, UnreadableFileFallsBackToTheEnvironmentAndDefaults) {
    // The token itself is complete and valid here; only the closing brace is missing. The checks
    // below expect it to be dropped all the same, so nothing is salvaged from a file that does not
    // parse.
    writeSettings("{\"clientToken\": \"" + kToken + "\"");  // cut short
    // Shows that a broken file does not stop the environment from being used.
    env.set(game::kServerUrlEnv, std::string("https://env.example.cn"));
    const auto s = load();
    EXPECT_EQ(s.clientId, game::kDefaultClientId);
    EXPECT_EQ(s.clientToken, "");
    EXPECT_EQ(s.serverUrl, "https://env.example.cn");
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("settings.json is unreadable"), std::string::npos);
    // A parse error must not quote the file's text, which would put the token in the log.
    EXPECT_EQ(problems()[0].find(kToken), std::string::npos);
}

TEST(AccountSettingsForms, ClientIdAndTokenForms) {
    struct Case {
        std::string text;
        bool id, token;
    };
    // The two forms exclude each other by length, 18 against 40, so no row is valid as both. Near
    // misses change one thing at a time: one character short, a capital letter, or a symbol in
    // place of a letter or digit.
    const Case cases[] = {
        {"abcdefghij01234567", true, false},
        {"abcdefghij0123456", false, false},   // 17
        {"Abcdefghij01234567", false, false},  // upper case in an ID
        {"abcdefghij-1234567", false, false},
        {kToken, false, true},
        {kToken.substr(1), false, false},        // 39
        {kToken.substr(1) + "_", false, false},  // not a letter or digit
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::IsValidClientId(c.text), c.id) << c.text;
        EXPECT_EQ(game::IsValidClientToken(c.text), c.token) << c.text;
    }
}

// Starts from a working login with code 500, and each word changes one part of it. Words may be
// separated by commas, spaces or both.
TEST(LocalOutcomeWords, EachWordSetsItsOutcome) {
    using Failure = game::LocalOutcome::LoginFailure;
    struct Case {
        const char* words;
        bool token, profileFails, unionid, initError;
        int code;
        Failure login;
        std::vector<std::string> unknown;
    };
    // In the last row code42 sets 42, while a bare code and code12x have no clean number after the
    // prefix. Those two are reported as unknown, in the order written, and leave the 42 in place.
    const Case cases[] = {
        {"", true, false, true, false, 500, Failure::None, {}},
        {"notoken", false, false, true, false, 500, Failure::None, {}},
        {"profilefail,nounionid", true, true, false, false, 500, Failure::None, {}},
        {"code1000, loginfail", true, false, true, false, 1000, Failure::Account, {}},
        {" code9002  loginother ", true, false, true, false, 9002, Failure::Other, {}},
        {"initerror", true, false, true, true, 500, Failure::None, {}},
        {"code42,bogus,code,code12x", true, false, true, false, 42, Failure::None, {"bogus", "code", "code12x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Declared inside the loop so that unknown words from one case cannot show up in the next.
        std::vector<std::string> unknown;
        const game::LocalOutcome o = game::ParseLocalOutcome(c.words, unknown);
        EXPECT_EQ(o.currentToken, c.token);
        EXPECT_EQ(o.profileFails, c.profileFails);
        EXPECT_EQ(o.unionid, c.unionid);
        EXPECT_EQ(o.initError, c.initError);
        EXPECT_EQ(o.antiAddictionCode, c.code);
        EXPECT_EQ(o.loginFailure, c.login);
        EXPECT_EQ(unknown, c.unknown);
    }
}

// Separates a key that is absent from one that is present but empty: the first gives no value, the
// second an empty text.
TEST(ProfileUnionId, ReadsTheKeyAsText) {
    struct Case {
        const char* json;
        std::optional<std::string> id;
        const char* problem;
    };
    // Numbers and booleans are taken as their JSON text, so 12345 becomes "12345". A null counts
    // as a missing key, an object is refused as not a text, and an array or a cut-off document
    // fails before the key is looked up.
    const Case cases[] = {
        {R"({"name":"a","unionid":"u-1"})", "u-1", ""},
        {R"({"unionid":""})", "", ""},
        {R"({"unionid":12345})", "12345", ""},
        {R"({"unionid":true})", "true", ""},
        {R"({"name":"a"})", std::nullopt, "no \"unionid\""},
        {R"({"unionid":null})", std::nullopt, "no \"unionid\""},
        {R"({"unionid":{"id":1}})", std::nullopt, "not a text"},
        {R"(["unionid"])", std::nullopt, "not a JSON object"},
        {R"({"unionid":"u-1")", std::nullopt, "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string problem;
        EXPECT_EQ(game::ReadUnionId(c.json, problem), c.id);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }

    // A profile's own JSON text round-trips, with or without the key.
    game::AccountProfile profile;
    profile.name = "森林旅人";
    // The line break has to be escaped on writing and restored on reading, or the text would not
    // be valid JSON.
    profile.unionid = "line\nbreak";
    std::string problem;
    EXPECT_EQ(game::ReadUnionId(profile.toJson(), problem), "line\nbreak");
    // Without a value the profile must read back as having no identifier, not as having an empty
    // one.
    profile.unionid.reset();
    EXPECT_EQ(game::ReadUnionId(profile.toJson(), problem), std::nullopt);
}

}  // namespace

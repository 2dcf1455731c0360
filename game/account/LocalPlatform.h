#pragma once
// The offline stand-in for the platform's account and anti-addiction
// services. By default an account is already logged in, a login succeeds,
// the profile carries a "unionid" and the anti-addiction check answers 500.
// The other outcomes are chosen by words of the "accountOutcome" setting
// (AccountSettings.h), separated by commas or spaces, or set by tests:
//
//   notoken      no account is logged in at start: the token request fails
//   profilefail  the profile request fails (the account service's error kind)
//   nounionid    the profile has no "unionid"
//   code1000, code9002, codeN   the anti-addiction check answers that code
//   initerror    the anti-addiction service reports an initialisation error instead of answering
//   loginfail    an explicit login fails with the account service's error kind
//   loginother   an explicit login fails with another kind of error
//
// Answers come through the AnswerQueue answerDelay seconds after the request
// (0: at the next delivery), never inside the call.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/Platform.h"

namespace engine {
class World;
}

namespace game {

class AnswerQueue;

struct LocalOutcome {
    enum class LoginFailure { None, Account, Other };

    bool currentToken = true;
    bool profileFails = false;
    bool unionid = true;
    int antiAddictionCode = kAntiAddictionPass;
    bool initError = false;
    LoginFailure loginFailure = LoginFailure::None;
};

// The outcome the words name; words it does not know go to `unknown` and are ignored.
LocalOutcome ParseLocalOutcome(std::string_view words, std::vector<std::string>& unknown);
// The known words that give this outcome, in a fixed order ("notoken, code9002"), or "every request succeeds".
std::string DescribeLocalOutcome(const LocalOutcome& outcome);

class LocalPlatform {
public:
    LocalPlatform(engine::World& world, AnswerQueue& answers, LocalOutcome outcome);
    ~LocalPlatform();
    LocalPlatform(const LocalPlatform&) = delete;
    LocalPlatform& operator=(const LocalPlatform&) = delete;

    AccountService& account();
    AntiAddictionService& antiAddiction();

    // ---- what it answers; tests may change these at any time
    LocalOutcome outcome;
    float answerDelay = kDefaultAnswerDelay;
    // The profile fetchProfile answers with (its "unionid" left out under "nounionid").
    AccountProfile profile;

    // ---- what it was asked, for tests (never the client token)
    // One line per call, in order: "kit.init", "login.init <id>", "antiAddiction.init <id> time=1 pay=1 switch=0",
    // "token", "login", "profile", "antiAddiction.startup tapLogin=1", "antiAddiction.enterGame".
    const std::vector<std::string>& journal() const { return journal_; }
    const PlatformConfig& kitConfig() const { return kitConfig_; }
    const std::string& lastUser() const { return lastUser_; }
    bool loggedIn() const { return loggedIn_; }
    int enterGameCalls() const { return enterGameCalls_; }

    static constexpr float kDefaultAnswerDelay = 0.1f;

private:
    class Account;
    class AntiAddiction;
    friend class Account;
    friend class AntiAddiction;

    // Queues an answer answerDelay seconds from now.
    void answer(std::function<void()> fn);

    engine::World& world_;
    AnswerQueue& answers_;
    std::unique_ptr<Account> account_;
    std::unique_ptr<AntiAddiction> antiAddiction_;
    std::vector<std::string> journal_;
    PlatformConfig kitConfig_;
    std::string lastUser_;
    bool kitReady_ = false;
    bool loginReady_ = false;
    bool loggedIn_ = false;
    int enterGameCalls_ = 0;
    AntiAddictionMessage onMessage_;
    AntiAddictionError onError_;
};

}  // namespace game

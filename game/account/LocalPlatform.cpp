/*
 * Answers login, profile and anti-addiction requests from inside the process, as a LocalOutcome
 * dictates. The outcome is parsed from the words of a setting; Account and AntiAddiction read it
 * at the moment of each request and keep their state (journal, readiness, login flag, handlers) in
 * the LocalPlatform they refer to. Each answer is a closure given to answer(), which adds a due
 * time and posts it to the AnswerQueue. The closures hold a Pending or a copied handler, never the
 * platform, so they can still run after it is destroyed. initKit and initLogin must both come
 * before the account requests, or those fail.
 */
#include "account/LocalPlatform.h"

#include <charconv>

#include "account/PlatformServices.h"
#include "engine/World.h"

namespace game {
namespace {

const char* flag(bool on) { return on ? "1" : "0"; }

// "codeN" with N a whole number, or nothing.
std::optional<int> codeWord(std::string_view word) {
    constexpr std::string_view prefix = "code";
    if (word.size() <= prefix.size() || word.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = word.substr(prefix.size());
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the whole rest of the word: "code9002" gives 9002, while "code12x"
    // stops early and "code99999999999" overflows int, so both end up as unknown words. A minus
    // sign is accepted: "code-1" gives -1.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Starts from the defaults and lets each word overwrite its field, so the order matters only for
// words sharing one: "loginfail loginother" leaves Other, and "code1000 code9002" leaves 9002.
LocalOutcome ParseLocalOutcome(std::string_view words, std::vector<std::string>& unknown) {
    LocalOutcome out;
    std::size_t i = 0;
    while (i < words.size()) {
        const std::size_t end = words.find_first_of(", \t", i);
        const std::string_view word = words.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        // Stepping past one separator at a time makes an empty word between neighbours, skipped
        // below. In "notoken, code9002" the comma at 7 ends the first word, the space at 8 yields
        // an empty one, and the last word starts at 9.
        i = end == std::string_view::npos ? words.size() : end + 1;
        if (word.empty()) continue;
        if (word == "notoken") {
            out.currentToken = false;
        } else if (word == "profilefail") {
            out.profileFails = true;
        } else if (word == "nounionid") {
            out.unionid = false;
        } else if (word == "initerror") {
            out.initError = true;
        } else if (word == "loginfail") {
            out.loginFailure = LocalOutcome::LoginFailure::Account;
        } else if (word == "loginother") {
            out.loginFailure = LocalOutcome::LoginFailure::Other;
        } else if (auto code = codeWord(word)) {
            out.antiAddictionCode = *code;
        } else {
            unknown.emplace_back(word);
        }
    }
    return out;
}

// Writes only what differs from the defaults, in words ParseLocalOutcome reads back to the same
// outcome. The sentence for an all-default outcome is for the log and is not itself a list of
// known words.
std::string DescribeLocalOutcome(const LocalOutcome& o) {
    std::vector<std::string> words;
    if (!o.currentToken) words.emplace_back("notoken");
    if (o.profileFails) words.emplace_back("profilefail");
    if (!o.unionid) words.emplace_back("nounionid");
    if (o.antiAddictionCode != kAntiAddictionPass) words.push_back("code" + std::to_string(o.antiAddictionCode));
    if (o.initError) words.emplace_back("initerror");
    if (o.loginFailure == LocalOutcome::LoginFailure::Account) words.emplace_back("loginfail");
    if (o.loginFailure == LocalOutcome::LoginFailure::Other) words.emplace_back("loginother");
    if (words.empty()) return "every request succeeds";
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

// ---------------------------------------------------------------- account

class LocalPlatform::Account : public AccountService {
public:
    explicit Account(LocalPlatform& p) : p_(p) {}

    void initKit(const PlatformConfig& config) override {
        p_.journal_.push_back("kit.init");
        p_.kitConfig_ = config;
        p_.kitReady_ = true;
    }
    void initLogin(const std::string& clientId) override {
        p_.journal_.push_back("login.init " + clientId);
        p_.loginReady_ = true;
    }
    PendingPtr<Answered> currentAccessToken() override {
        // Journalled before the readiness check, as in the other requests, so a request that is
        // refused still shows up in the journal.
        p_.journal_.push_back("token");
        auto pending = std::make_shared<Pending<Answered>>();
        if (!ready(pending)) return pending;
        // An explicit login overrides "notoken": once loggedIn_ is set, token and profile requests
        // find an account.
        if (p_.outcome.currentToken || p_.loggedIn_) {
            // The closure shares ownership of the Pending, so it stays valid until the answer runs
            // even if the caller has let go of it.
            p_.answer([pending] { pending->complete({}); });
        } else {
            p_.answer([pending] { pending->fail({AccountErrorKind::Account, "no account is logged in"}); });
        }
        return pending;
    }
    PendingPtr<Answered> login() override {
        p_.journal_.push_back("login");
        auto pending = std::make_shared<Pending<Answered>>();
        if (!ready(pending)) return pending;
        switch (p_.outcome.loginFailure) {
            case LocalOutcome::LoginFailure::None:
                // The service remembers the account from now on.
                p_.loggedIn_ = true;
                p_.answer([pending] { pending->complete({}); });
                break;
            case LocalOutcome::LoginFailure::Account:
                p_.answer([pending] { pending->fail({AccountErrorKind::Account, "the player cancelled the login"}); });
                break;
            case LocalOutcome::LoginFailure::Other:
                p_.answer([pending] { pending->fail({AccountErrorKind::Other, "the login page could not open"}); });
                break;
        }
        return pending;
    }
    PendingPtr<AccountProfile> fetchProfile() override {
        p_.journal_.push_back("profile");
        auto pending = std::make_shared<Pending<AccountProfile>>();
        if (!ready(pending)) return pending;
        if (p_.outcome.profileFails || !(p_.outcome.currentToken || p_.loggedIn_)) {
            p_.answer([pending] { pending->fail({AccountErrorKind::Account, "the profile request was refused"}); });
            return pending;
        }
        // Copied now, so a test that edits the profile or the outcome before the answer arrives
        // does not change a request already made.
        AccountProfile profile = p_.profile;
        if (!p_.outcome.unionid) profile.unionid.reset();
        p_.answer([pending, profile = std::move(profile)] { pending->complete(profile); });
        return pending;
    }

private:
    // A request before the kit and the login module are set up fails, like the real service's would.
    template <class T>
    bool ready(const PendingPtr<T>& pending) {
        // On false the failing answer is already queued, so callers just return the Pending. The
        // kind is Other, which the login button logs without showing its controls again.
        if (p_.kitReady_ && p_.loginReady_) return true;
        p_.answer([pending] { pending->fail({AccountErrorKind::Other, "the platform kit is not initialised"}); });
        return false;
    }
    LocalPlatform& p_;
};

// ---------------------------------------------------------------- anti-addiction

class LocalPlatform::AntiAddiction : public AntiAddictionService {
public:
    explicit AntiAddiction(LocalPlatform& p) : p_(p) {}

    void init(const AntiAddictionConfig& config, AntiAddictionMessage onMessage, AntiAddictionError onError) override {
        p_.journal_.push_back("antiAddiction.init " + config.gameIdentifier + " time=" + flag(config.useTimeLimit) +
                              " pay=" + flag(config.usePaymentLimit) + " switch=" + flag(config.showSwitchAccount));
        // The handlers are kept for the platform's lifetime and replaced by a later init; before
        // the first init they are empty and startup() queues no answer.
        p_.onMessage_ = std::move(onMessage);
        p_.onError_ = std::move(onError);
    }
    void startup(bool useTapLogin, const std::string& userIdentifier) override {
        p_.journal_.push_back(std::string("antiAddiction.startup tapLogin=") + flag(useTapLogin));
        // The identifier is kept apart from the journal, whose line shows only the login flag.
        p_.lastUser_ = userIdentifier;
        if (p_.outcome.initError) {
            // The handler is copied into the closure, so an answer already queued goes to the
            // handler set at the time of startup(), even if init() runs again first. An
            // initialisation error replaces the code answer rather than preceding it.
            if (AntiAddictionError onError = p_.onError_)
                p_.answer([onError] { onError("the anti-addiction service could not start"); });
            return;
        }
        if (AntiAddictionMessage onMessage = p_.onMessage_) {
            const int code = p_.outcome.antiAddictionCode;
            p_.answer([onMessage, code] { onMessage(code, ""); });
        }
    }
    void enterGame() override {
        p_.journal_.push_back("antiAddiction.enterGame");
        ++p_.enterGameCalls_;
    }

private:
    LocalPlatform& p_;
};

// ---------------------------------------------------------------- the pair

LocalPlatform::LocalPlatform(engine::World& world, AnswerQueue& answers, LocalOutcome o)
    : outcome(o),
      world_(world),
      answers_(answers),
      account_(std::make_unique<Account>(*this)),
      antiAddiction_(std::make_unique<AntiAddiction>(*this)) {
    // The avatar stays empty. The unionid is present here and is removed from the copy per
    // request, so tests can switch it on and off.
    profile.name = "森林旅人";
    profile.openid = "local-openid-0001";
    profile.unionid = "local-unionid-0001";
}

// Defined here because the unique_ptr members need the complete Account and AntiAddiction types,
// which exist only in this file.
LocalPlatform::~LocalPlatform() = default;

AccountService& LocalPlatform::account() { return *account_; }
AntiAddictionService& LocalPlatform::antiAddiction() { return *antiAddiction_; }

void LocalPlatform::answer(std::function<void()> fn) {
    // Due times are in game time: a request at 12.0 with a delay of 0.1 is due at about 12.1. A
    // negative delay counts as 0, so an answer is never dated before its request.
    answers_.post(std::move(fn), world_.time().time + double(answerDelay < 0.0f ? 0.0f : answerDelay));
}

}  // namespace game

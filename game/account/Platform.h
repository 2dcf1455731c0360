#pragma once
// The phone platform's account and anti-addiction services, as the game uses
// them. The services live outside the game; these interfaces are the calls
// the login controls make, and PlatformServices (PlatformServices.h) holds
// the implementation of a run (the offline one of LocalPlatform.h unless a
// binding is plugged in).
//
// Threading: every answer reaches the game on the main thread, between
// frames. A request returns a Pending at once; the implementation completes
// it later through the answer queue, never inside the call that asked.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// Which side a failure comes from: the account service's own error kind, or
// anything else (a broken answer, a missing key). The login button tells them apart.
enum class AccountErrorKind { Account, Other };

struct AccountError {
    AccountErrorKind kind = AccountErrorKind::Other;
    std::string message;  // from outside: sanitize before logging
};

// A request's answer, filled in later on the main thread.
template <class T>
class Pending {
public:
    bool done() const { return state_ != State::Waiting; }
    bool ok() const { return state_ == State::Succeeded; }
    // Only once ok().
    const T& value() const { return *value_; }
    // Only once done() and not ok().
    const AccountError& error() const { return error_; }

    // The first answer counts; later ones are ignored.
    void complete(T value) {
        if (done()) return;
        value_ = std::move(value);
        state_ = State::Succeeded;
    }
    void fail(AccountError error) {
        if (done()) return;
        error_ = std::move(error);
        state_ = State::Failed;
    }

private:
    enum class State { Waiting, Succeeded, Failed };
    State state_ = State::Waiting;
    std::optional<T> value_;
    AccountError error_;
};

template <class T>
using PendingPtr = std::shared_ptr<Pending<T>>;

// The answer of a request whose result the game does not read (an access
// token: the game only needs to know that one exists, and never sees it).
struct Answered {};

// The platform configuration. clientToken is a secret: it is handed to the
// platform kit and never logged or shown.
struct PlatformConfig {
    std::string clientId;
    std::string clientToken;
    std::string serverUrl;
    std::string region;
};

// The current user's profile as the account service gives it.
struct AccountProfile {
    std::string name;
    std::string avatar;
    std::string openid;
    std::optional<std::string> unionid;  // the anti-addiction user identifier; may be missing

    // The profile as JSON text, the form the game reads "unionid" from.
    std::string toJson() const;
};

// The value of "unionid" in a profile's JSON text, as text (a string as it
// is, a number or a boolean written out); nothing, with the reason, when the
// text is not a JSON object or the key is missing, null or not a plain value.
std::optional<std::string> ReadUnionId(std::string_view profileJson, std::string& problem);

class AccountService {
public:
    virtual ~AccountService() = default;
    // Initialises the platform kit with the game's configuration.
    virtual void initKit(const PlatformConfig& config) = 0;
    // Initialises the login module.
    virtual void initLogin(const std::string& clientId) = 0;
    // Succeeds when an account is already logged in; the token stays inside the service.
    virtual PendingPtr<Answered> currentAccessToken() = 0;
    // Runs the service's own login flow.
    virtual PendingPtr<Answered> login() = 0;
    virtual PendingPtr<AccountProfile> fetchProfile() = 0;
};

struct AntiAddictionConfig {
    std::string gameIdentifier;
    bool useTimeLimit = true;
    bool usePaymentLimit = true;
    bool showSwitchAccount = false;
};

// Result code and extra data (unused by the game).
using AntiAddictionMessage = std::function<void(int code, const std::string& extra)>;
// Error text (unused by the game).
using AntiAddictionError = std::function<void(const std::string& error)>;

// Result codes the game acts on.
inline constexpr int kAntiAddictionPass = 500;
inline constexpr int kAntiAddictionLoggedOut = 1000;
inline constexpr int kAntiAddictionRefused = 9002;

class AntiAddictionService {
public:
    virtual ~AntiAddictionService() = default;
    // Sets the service up; its answers arrive through the two handlers, on the main thread.
    virtual void init(const AntiAddictionConfig& config, AntiAddictionMessage onMessage,
                      AntiAddictionError onError) = 0;
    // Starts the check for a user; the answer comes through the message handler.
    virtual void startup(bool useTapLogin, const std::string& userIdentifier) = 0;
    // Tells the service that the player has entered the game.
    virtual void enterGame() = 0;
};

}  // namespace game

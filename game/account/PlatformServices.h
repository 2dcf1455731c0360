#pragma once
// The platform layer of a run: the settings, the account and anti-addiction
// services in use, and the queue that hands their answers to the game.
//
// Ownership: one per world (world.service<PlatformServices>()), made on first
// use, which reads the settings from the world's data directory, and kept
// until the world ends. It starts with the offline LocalPlatform; use() plugs
// in another implementation. Answers are delivered by a hook in the frame
// phase BeforeUpdate (after the UI events), so every continuation of a
// request runs on the main thread between Start and Update.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "account/AccountSettings.h"
#include "account/Platform.h"
#include "engine/World.h"

namespace game {

class LocalPlatform;

// Answers waiting for their time. post() may be called from any thread (a
// binding to a real service gets its callbacks on the service's threads);
// deliver() runs them on the main thread.
class AnswerQueue {
public:
    // Runs `answer` at the first delivery whose game time is at least `due`
    // (0: the next delivery). Answers due together run in the order posted.
    void post(std::function<void()> answer, double due = 0.0);
    // Runs every answer that is due at `now`; answers posted meanwhile wait for a later delivery.
    void deliver(double now);
    std::size_t waiting() const;

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        std::function<void()> answer;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t seq_ = 0;
};

class PlatformServices : public engine::Service {
public:
    explicit PlatformServices(engine::World& world);
    ~PlatformServices() override;

    const AccountSettings& settings() const { return settings_; }
    AccountService& account() { return *account_; }
    AntiAddictionService& antiAddiction() { return *antiAddiction_; }
    AnswerQueue& answers() { return answers_; }
    // The offline implementation while it is in use, else nullptr.
    LocalPlatform* local() { return local_.get(); }

    // Replaces both services (the local one is dropped); both must be given.
    void use(std::unique_ptr<AccountService> account, std::unique_ptr<AntiAddictionService> antiAddiction);

private:
    engine::World& world_;
    AccountSettings settings_;
    AnswerQueue answers_;
    std::unique_ptr<LocalPlatform> local_;
    std::unique_ptr<AccountService> ownedAccount_;
    std::unique_ptr<AntiAddictionService> ownedAntiAddiction_;
    AccountService* account_ = nullptr;
    AntiAddictionService* antiAddiction_ = nullptr;
    std::uint32_t hook_ = 0;
};

}  // namespace game

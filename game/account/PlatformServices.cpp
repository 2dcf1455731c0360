/*
 * Chooses the services of a run and carries their answers back to the game. The constructor loads
 * the settings, builds the LocalPlatform from the outcome words and registers a frame hook that
 * calls AnswerQueue::deliver with the game time. Posted answers wait in the queue under its mutex
 * and run from that hook once due. use() redirects the service pointers, while the queue and the
 * hook stay the same.
 */
#include "account/PlatformServices.h"

#include <algorithm>

#include "account/LocalPlatform.h"
#include "data/FileSystem.h"
#include "engine/Log.h"

namespace game {
namespace {

// Due times within this of now count as due (fixed steps add up with rounding).
constexpr double kTimeSlack = 1e-6;

}  // namespace

// ---------------------------------------------------------------- answer queue

void AnswerQueue::post(std::function<void()> answer, double due) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sequence number is taken under the lock, so it records the posting order across threads.
    entries_.push_back({due, seq_++, std::move(answer)});
}

void AnswerQueue::deliver(double now) {
    std::vector<Entry> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Answers still waiting move to the front and keep their order; the due ones form the
        // tail, which is moved out and erased. At now = 2.0, an entry due at 2.0000005 is taken
        // and one due at 2.1 stays.
        auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                           [now](const Entry& e) { return e.due > now + kTimeSlack; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
        entries_.erase(split, entries_.end());
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // Outside the lock: an answer may post the next request.
    for (Entry& e : due) e.answer();
}

std::size_t AnswerQueue::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

// ---------------------------------------------------------------- services

PlatformServices::PlatformServices(engine::World& world) : world_(world) {
    PosixFileSystem fs;
    settings_ = LoadAccountSettings(fs, world.dataDirectory(), world.log());
    std::vector<std::string> unknown;
    const LocalOutcome outcome = ParseLocalOutcome(settings_.outcome, unknown);
    // Like any setting, the outcome may hold a secret typed into the wrong
    // field: its length and the known words it named are logged, never its text.
    if (!unknown.empty())
        world.log().warning("platform: the account outcome setting holds " + std::to_string(unknown.size()) +
                            (unknown.size() == 1 ? " word" : " words") + " it does not know; ignored");
    local_ = std::make_unique<LocalPlatform>(world, answers_, outcome);
    account_ = &local_->account();
    antiAddiction_ = &local_->antiAddiction();
    world.log().info("platform: offline account layer" +
                     (settings_.outcome.empty() ? std::string()
                                                : " (outcome setting of " + std::to_string(settings_.outcome.size()) +
                                                      " bytes: " + DescribeLocalOutcome(outcome) + ")"));
    hook_ = world.addSystem(engine::Phase::BeforeUpdate, engine::SystemOrder::kGameDelivery,
                            [this](float) { answers_.deliver(world_.time().time); });
}

// The hook captures this, so it must be gone before the members it uses are destroyed.
PlatformServices::~PlatformServices() { world_.removeSystem(hook_); }

void PlatformServices::use(std::unique_ptr<AccountService> account,
                           std::unique_ptr<AntiAddictionService> antiAddiction) {
    if (!account || !antiAddiction) {
        world_.log().error("platform: use() needs both services; the current ones stay");
        return;
    }
    // No set-up calls are made on the new services. TapLoginController makes them in Awake, so a
    // replacement has to be in place before that to receive them.
    ownedAccount_ = std::move(account);
    ownedAntiAddiction_ = std::move(antiAddiction);
    account_ = ownedAccount_.get();
    antiAddiction_ = ownedAntiAddiction_.get();
    // Dropped only after both pointers have moved off its services. Answers it has already queued
    // are still delivered.
    local_.reset();
}

}  // namespace game

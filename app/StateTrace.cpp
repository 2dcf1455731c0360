/*
 * Boils the world's state down to one 64-bit number that two runs can be compared by. stateDigest
 * hashes each object that is not destroyed on its own and folds that result into the total, so the
 * order of world.objects() counts as much as the contents. traceLine puts the frame and time
 * before the digest, the scene after it, and the object list below when asked.
 */
#include "StateTrace.h"

#include <cstdio>
#include <cstring>

#include "data/DataManager.h"
#include "enemies/EnemyController.h"
#include "engine/GameObject.h"

namespace app {
namespace {

// FNV-1a, 64 bits: fixed on every platform, unlike std::hash.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Values go in as they lie in memory, so digests compare only between machines of the same
    // byte order.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    void f(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        u32(u);
    }
    // The size + 1 takes in the terminating zero, which marks where the name ends and the next
    // field begins.
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
};

std::uint32_t bitsOf(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

}  // namespace

std::uint64_t stateDigest(engine::World& world, std::string* objects) {
    Fnv all;
    all.u64(world.random().digest());
    if (const game::DataManager* dm = game::DataManager::Instance.get())
        if (const game::DataPlayer* hero = dm->Hero()) {
            all.u32(static_cast<std::uint32_t>(hero->CurrentHp()));
            all.u32(static_cast<std::uint32_t>(hero->CurrentExp()));
            all.u32(static_cast<std::uint32_t>(hero->Money()));
        }
    for (engine::GameObject* o : world.objects()) {
        if (o->destroyed()) continue;
        const engine::Transform& t = o->transform();
        // The local values are the state; world ones are derived and can round two states alike.
        const glm::vec3 p = t.localPosition();
        const glm::quat q = t.localRotation();
        const glm::vec3 s = t.localScale();
        const bool active = o->activeInHierarchy();
        // An object without an EnemyController keeps -1, so it differs from an enemy at 0 hit
        // points.
        int hp = -1;
        if (const auto* enemy = o->getComponent<game::EnemyController>()) hp = enemy->currentHp;
        Fnv one;
        one.text(o->name());
        one.u32(active ? 1u : 0u);
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) one.f(v);
        one.u32(static_cast<std::uint32_t>(hp));
        // Only the object's finished hash enters the total; the same value heads its line in the
        // list.
        all.u64(one.h);
        if (objects) {
            char line[240];
            // The numbers have a bounded width and fit the buffer; the name is appended
            // separately, so a long one is not cut.
            std::snprintf(line, sizeof line, "  %016llx %d %08x %08x %08x %08x %08x %08x %08x %08x %08x %08x %d ",
                          static_cast<unsigned long long>(one.h), active ? 1 : 0, bitsOf(p.x), bitsOf(p.y), bitsOf(p.z),
                          bitsOf(q.w), bitsOf(q.x), bitsOf(q.y), bitsOf(q.z), bitsOf(s.x), bitsOf(s.y), bitsOf(s.z),
                          hp);
            *objects += line;
            *objects += o->name();
            *objects += '\n';
        }
    }
    return all.h;
}

std::string traceLine(engine::World& world, bool objects) {
    std::string list;
    const std::uint64_t digest = stateDigest(world, objects ? &list : nullptr);
    char head[160];
    // The time as its bits: printf's rounding of a double is no part of what is compared.
    double time = world.time().time;
    std::uint64_t timeBits;
    std::memcpy(&timeBits, &time, sizeof timeBits);
    std::snprintf(head, sizeof head, "trace %llu %016llx %016llx ", static_cast<unsigned long long>(world.time().frame),
                  static_cast<unsigned long long>(timeBits), static_cast<unsigned long long>(digest));
    return head + world.activeScene() + '\n' + list;
}

}  // namespace app

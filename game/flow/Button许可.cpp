/*
 * At start it either hides its own object, when no document service can open anything, or wires
 * the click to a sound and the notices.
 */
#include "flow/Button许可.h"

#include "audio/AudioManager.h"
#include "engine/Documents.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

void Button许可::Start() {
    const engine::Documents* docs = world().findService<engine::Documents>();
    if (!docs || !docs->canOpen()) {
        gameObject().setActive(false);
        return;
    }
    if (auto* b = gameObject().getComponent<engine::ui::Button>())
        b->onClick.addListener([this] {
            if (AudioManager* audio = AudioManager::Instance.get()) audio->ClickUI();
            // Looked up again on each click, so the handler keeps no pointer from start-up.
            if (const auto* d = world().findService<engine::Documents>()) d->open(kNotices);
        });
}

}  // namespace game

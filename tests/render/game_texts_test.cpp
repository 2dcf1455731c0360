// Every text the game can show has its glyphs in the chosen font: the
// captions of every scene's widgets (hidden panels included), the texts the
// code puts on screen, and the item names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "flow/FirstRunGuide.h"
#include "flow/PolicyPanel.h"
#include "render/Font.h"
#include "support/TestWorld.h"
#include "workshop/WorkshopPreview.h"

namespace {

// Texts that the code sets at run time rather than authoring on a widget.
const char* const kRuntimeTexts[] = {
    "加载完成 请点击任意位置",
    "0123456789%.-+",
    "格子满了 请清理背包",
    "商店满了",
    "开启商店",
    "恭喜通关！",
    // The hit-point bar's numbers and the death panel's last blow, with every enemy family's name.
    "12/345",
    "最后一击：哥布林 ★★★★★（伤害 12）",
    "兽人 骷髅兵 蛮牛怪 山贼 森林首领",
    // The pick-up line with every shown item name's parts.
    "获得 生命药水 ★",
    "木铁钢秘银黄金 剑手套盾甲盔靴斧弓锤杖",
    // The minimap's goal line and the results card's figures.
    "击败 12/50",
    "经验 +120 升级 +1 药水 2",
    "★★★★★ ×12",
};

// The home screen's additions that the code writes: the item panel's kind and
// comparison, the workshops' next-click lines, the adventure advice, the
// guide's steps and the policy's lines.
std::vector<std::string> homeTexts() {
    std::vector<std::string> out = {
        "种类:药水",
        "种类:剑  可装备",
        "种类:弓  不可装备",
        "未装备",
        "秘银手套 ★★★★",
        "攻击力 +15",
        "防御力 -3",
        "生命值 0",
        "暴击率 +1",
        game::EnhancePreview(game::DataItem("Sword", "S", 1, 1, 5, 0, 1, false, 1)),
        game::EnhancePreview(game::DataItem("Bow", "B", 1, 1, 5, 0, 1, false, 1)),
        game::EnhancePreview(game::DataItem("Boot", "B", 1, 20, 500, 0, 1, false, 1)),
        game::ForgePreview(game::DataItem("Sword", "S", 1, 1, 5, 0, 1, false, 3)),
        game::ForgePreview(game::DataItem("Sword", "S", 1, 1, 5, 3, 1, false, 3)),
        "推荐挑战首领：约 12 击可击败首领，你撑得住它的进攻",
        "推荐第 1 关：先在这里升级、收集装备，再去强化",
        "推荐第 90 关：约 8 击打倒一个敌人，能扛住三个敌人一起进攻",
        "第 1-15 行 / 共 31 行",
    };
    for (int step = 0; step < game::FirstRunGuide::kSteps; ++step) out.push_back(game::FirstRunGuide::StepText(step));
    for (const std::string& line : game::PrivacyPolicyLines()) out.push_back(line);
    return out;
}

void collectTexts(engine::World& world, std::set<std::string>& out) {
    for (engine::GameObject* o : world.objects())
        for (auto* t : o->getComponents<engine::ui::Text>())
            if (!t->text.empty()) out.insert(t->text);
}

TEST(GameTexts, EveryCaptionOfEverySceneHasItsGlyphs) {
    const std::string font = render::findFontPath();
    ASSERT_FALSE(font.empty()) << "no CJK font found (fonts-wqy-microhei or fonts-noto-cjk, or FOREST_FONT)";

    const auto dir = testsupport::freshDir("game_texts");
    std::set<std::string> texts(std::begin(kRuntimeTexts), std::end(kRuntimeTexts));
    for (const std::string& t : homeTexts()) texts.insert(t);
    {
        engine::World world;
        testsupport::prepareWorld(world, dir);
        // Every registered scene, built in turn; the persistent canvas stays.
        const std::string first = game::defaultFirstScene();
        for (const std::string& scene : {first, std::string(game::kHomeScene), std::string(game::kBattleScene)}) {
            if (!world.hasScene(scene)) continue;
            world.loadSceneNow(scene);
            world.step(1.0f / 60.0f);
            collectTexts(world, texts);
        }
        if (auto* dm = game::DataManager::Instance.get())
            for (const auto* list : {&dm->listDataBlood, &dm->listDataStar1, &dm->listDataStar5})
                for (const auto& item : *list) texts.insert(item->Name());
    }
    std::filesystem::remove_all(dir);

    ASSERT_GT(texts.size(), 20u);
    for (const std::string& text : texts) {
        const auto missing = render::missingGlyphs(font, text);
        EXPECT_TRUE(missing.empty()) << "\"" << text << "\" lacks " << missing.size()
                                     << " glyph(s), first: " << (missing.empty() ? "" : missing.front());
    }
}

}  // namespace

// The line that says what the next enhancement or forging gives, before the
// click: its words by item, and the panels showing it for the item in their slot.
#include <gtest/gtest.h>

#include "inventory/InventoryFixture.h"
#include "workshop/WorkshopPreview.h"

namespace {

struct PreviewCase {
    const char* what;
    const char* type;
    int star, level, attribute, critical;
    const char* enhance;
    const char* forge;
};

const PreviewCase kPreviews[] = {
    {"a new sword", "Sword", 1, 1, 5, 0, "+1 → 攻击力 +5  需金币:10", "成功率 5%  每次需金币:1  成功 → 暴击率 +1"},
    {"a shield at 11", "Shield", 3, 11, 33, 2, "+1 → 防御力 +3  需金币:11",
     "成功率 5%  每次需金币:3  成功 → 暴击率 +1"},
    {"a helmet", "Helmet", 2, 1, 25, 2, "+1 → 生命值 +25  需金币:10", "暴击率已到上限 2"},
    {"a bow grows no attribute", "Bow", 1, 5, 5, 0, "+1 → 等级 6  需金币:10",
     "成功率 5%  每次需金币:1  成功 → 暴击率 +1"},
    {"a one-star item at its cap", "Boot", 1, 20, 500, 1, "已到本品级上限 20 级", "暴击率已到上限 1"},
};

class Preview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(Preview, SaysWhatTheNextClickGives) {
    const PreviewCase& c = GetParam();
    const game::DataItem item(c.type, "X", 10, c.level, c.attribute, c.critical, 1, false, c.star);
    EXPECT_EQ(game::EnhancePreview(item), c.enhance) << c.what;
    EXPECT_EQ(game::ForgePreview(item), c.forge) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Items, Preview, ::testing::ValuesIn(kPreviews));

class WorkshopLines : public invtest::InventoryTest {};

TEST_F(WorkshopLines, ShowForTheItemInTheSlotEvenRightAfterAClick) {
    open("强化");
    steps(1);
    auto& enhance = component<engine::ui::Text>("Canvas/BottomButtons/强化Panel/TextPreview");
    EXPECT_EQ(enhance.text, "") << "an empty slot";
    put(dm().listData强化, 0, "SwordStar1", 1);
    steps(1);  // within the second after the panel opened, when the price line still hides
    EXPECT_EQ(enhance.text, "+1 → 攻击力 +5  需金币:10");
    open("打造");
    put(dm().listData打造, 0, "ArmorStar2", 1);
    steps(1);
    EXPECT_EQ(component<engine::ui::Text>("Canvas/BottomButtons/打造Panel/TextPreview").text,
              "成功率 5%  每次需金币:2  成功 → 暴击率 +1");
}

}  // namespace

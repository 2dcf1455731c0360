/*
 * Shows a fixed list of text lines through a window whose top is `first`. Scroll, Open and
 * dragging change that index, and redraw rebuilds both texts from it. Drags arrive in screen
 * pixels and are gathered in dragRest_ until they amount to whole lines.
 */
#include "flow/PolicyPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

const std::vector<std::string>& PrivacyPolicyLines() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> lines = {
        "《森林冒险》隐私政策",
        "",
        "一、我们保存什么",
        "1. 游戏进度：角色、背包、装备、药水栏、商店",
        "   和两个工坊里的物品，共七个存档文件。",
        "2. 偏好设置：三种音量、已通关的关卡、",
        "   新手引导是否看过等设置，一个设置文件。",
        "3. 运行日志：出错时帮助排查问题的文字记录，",
        "   不含账号密码等秘密信息。",
        "",
        "二、保存在哪里",
        "1. 电脑上：保存在本机的游戏数据文件夹里，",
        "   存档文件经过加密。",
        "2. 手机浏览器里：保存在本浏览器为本页面",
        "   开辟的存储空间里。",
        "3. 这些文件只在你的设备上，",
        "   卸载游戏或清除网站数据即可全部删除。",
        "",
        "三、我们发送什么",
        "本游戏不联网，不向任何服务器或第三方",
        "发送你的任何数据，也不收集设备信息。",
        "",
        "四、账号与防沉迷",
        "登录与防沉迷检查在本机完成，",
        "不上传你的身份信息。",
        "",
        "五、你的选择",
        "你可以随时在设置中调整音量；",
        "删除数据文件夹即可清除全部进度和设置。",
        "",
        "勾选“我已阅读并同意”即表示你同意本政策。",
    };
    return lines;
}

void PolicyPanel::Awake() { redraw(); }

// The highest top line that still fills the window: 31 lines with 12 visible give 19. A text
// shorter than the window gives 0, and a window below 1 counts as 1.
int PolicyPanel::LastFirst() const {
    return std::max(0, static_cast<int>(PrivacyPolicyLines().size()) - std::max(visibleLines, 1));
}

void PolicyPanel::Scroll(int lines) {
    first = std::clamp(first + lines, 0, LastFirst());
    redraw();
}

void PolicyPanel::Open() {
    first = 0;
    dragRest_ = 0.0f;
    gameObject().setActive(true);
    redraw();
}

void PolicyPanel::OnBeginDrag(engine::ui::PointerEventData&) { dragRest_ = 0.0f; }

void PolicyPanel::OnDrag(engine::ui::PointerEventData& data) {
    // Pushing the text up (a drag upwards) brings the lines below into view.
    float scale = 1.0f;
    if (const engine::ui::Canvas* canvas = gameObject().getComponentInParent<engine::ui::Canvas>())
        scale = std::max(canvas->scaleFactor(), 1e-3f);
    // With lineHeight 50 and scale 1, two moves of 30 pixels give 0.6, then 1.2: one line scrolls
    // and 0.2 stays. The cast cuts towards zero, so downward drags behave the same with negative
    // values.
    dragRest_ += data.delta.y / (lineHeight * scale);
    const int whole = static_cast<int>(dragRest_);
    if (whole == 0) return;
    dragRest_ -= static_cast<float>(whole);
    Scroll(whole);
}

void PolicyPanel::redraw() {
    const auto& lines = PrivacyPolicyLines();
    const int total = static_cast<int>(lines.size());
    // `first` and visibleLines are public, so the index is held in range here too, not only in
    // Scroll.
    first = std::clamp(first, 0, LastFirst());
    const int end = std::min(total, first + std::max(visibleLines, 1));
    if (engine::ui::Text* t = text.get()) {
        std::string out;
        for (int i = first; i < end; ++i) {
            if (i > first) out += '\n';
            out += lines[static_cast<std::size_t>(i)];
        }
        t->text = out;
    }
    if (engine::ui::Text* p = position.get())
        p->text =
            "第 " + std::to_string(first + 1) + "-" + std::to_string(end) + " 行 / 共 " + std::to_string(total) + " 行";
}

}  // namespace game

// The start scene: the title, the login controls, the start-game controls
// with the privacy-policy toggle and the enter button, and the reminder.
// Both control groups start hidden; the login controller shows one of them
// once the account service answers.
#include "content/StartScene.h"

#include "account/ButtonTap登录.h"
#include "account/TapLoginController.h"
#include "content/UiKit.h"
#include "content/audio/AudioContent.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/ui/UI.h"
#include "flow/ButtonGame登录.h"
#include "flow/PolicyPanel.h"
#include "flow/TitleController.h"

namespace game {

using engine::GameObject;
using engine::Transform;
using namespace engine::ui;

namespace {

const glm::vec4 kBackground{0.05f, 0.11f, 0.06f, 1.0f};
const glm::vec4 kHint{0.78f, 0.84f, 0.76f, 1.0f};

// The interface volume the player chose at home (the audio manager's key), for the enter button's own source.
float interfaceVolume(engine::World& w) { return w.prefs().hasKey("界面音效") ? w.prefs().getFloat("界面音效") : 0.5f; }

// The policy overlay: a dimmed screen (a drag anywhere scrolls), the framed
// page of lines, where the reader is, the two page buttons and close.
PolicyPanel& buildPolicyPanel(engine::World& w, Transform* top) {
    GameObject& overlay = ui::fill(w, top, "隐私政策Panel");
    ui::image(overlay, {0.0f, 0.0f, 0.0f, 0.75f});
    GameObject& frame = ui::node(w, &overlay.transform(), "Box", ui::kCenter, {0, 0}, {1340, 960});
    ui::panel(frame);
    Transform* box = &frame.transform();
    ui::label(w, box, "Title", "隐私政策", {0.5f, 1.0f}, {0, -60}, {600, 70}, 48, ui::kGold);
    PolicyPanel& policy = overlay.addComponent<PolicyPanel>();
    policy.visibleLines = 15;
    policy.lineHeight = 46.0f;
    Text& page = ui::label(w, box, "Text", "", {0.5f, 1.0f}, {0, -450}, {1180, 700}, 38);
    page.alignment = TextAnchor::UpperLeft;
    policy.text = &page;
    policy.position = &ui::label(w, box, "Position", "", {0.0f, 0.0f}, {260, 70}, {440, 50}, 28, kHint);
    Button& up = ui::button(w, box, "Button上一页", "上一页", {1.0f, 0.0f}, {-570, 70}, {200, 84}, ui::kButton, 34);
    Button& down = ui::button(w, box, "Button下一页", "下一页", {1.0f, 0.0f}, {-350, 70}, {200, 84}, ui::kButton, 34);
    Button& close = ui::button(w, box, "Button关闭", "关闭", {1.0f, 0.0f}, {-130, 70}, {200, 84}, ui::kButtonHot, 34);
    const engine::Ref<PolicyPanel> ref(&policy);
    up.onClick.addListener([ref] {
        if (PolicyPanel* p = ref.get()) p->Scroll(-(p->visibleLines - 1));
    });
    down.onClick.addListener([ref] {
        if (PolicyPanel* p = ref.get()) p->Scroll(p->visibleLines - 1);
    });
    close.onClick.addListener([ref] {
        if (PolicyPanel* p = ref.get()) p->gameObject().setActive(false);
    });
    return policy;
}

}  // namespace

void buildStartScene(engine::World& w) {
    GameObject& root = ui::screenCanvas(w, kStartCanvas);
    Transform* top = &root.transform();

    ui::image(ui::fill(w, top, "Background"), kBackground);
    GameObject& glade = ui::node(w, top, "Glade", ui::kCenter, {0, -150}, {1100, 500});
    ui::image(glade, {0.10f, 0.19f, 0.10f, 0.85f}).raycastTarget = false;

    Text& title =
        ui::label(w, top, "Title", "森林冒险", {0.5f, 1.0f}, {0, -230}, {1200, 200}, 150, {0.15f, 0.30f, 0.15f, 1.0f});
    title.gameObject().addComponent<TitleController>();
    ui::label(w, top, "Subtitle", "踏入森林，击败怪物，收集装备", {0.5f, 1.0f}, {0, -380}, {1200, 70}, 44, kHint);

    // ---- the login controls
    GameObject& login = ui::fill(w, top, "LoginControls");
    ui::label(w, &login.transform(), "Hint", "登录账号后即可开始冒险", ui::kCenter, {0, 40}, {900, 60}, 40, kHint);
    Button& loginButton = ui::button(w, &login.transform(), "ButtonTap登录", "账号登录", ui::kCenter, {0, -90},
                                     {520, ui::touchHeight(w, 120)}, ui::kButtonHot, 52);
    ButtonTap登录& loginController = loginButton.gameObject().addComponent<ButtonTap登录>();

    // ---- the start-game controls
    GameObject& start = ui::fill(w, top, "StartControls");
    Button& enter = ui::button(w, &start.transform(), "ButtonGame登录", "进入游戏", ui::kCenter, {0, -60},
                               {520, ui::touchHeight(w, 120)}, ui::kButtonHot, 52);
    engine::AudioSource& enterSource = enter.gameObject().addComponent<engine::AudioSource>();
    enterSource.setVolume(interfaceVolume(w));
    ButtonGame登录& gate = enter.gameObject().addComponent<ButtonGame登录>();

    // The consent line: the toggle (box and words) takes its own tap; 《隐私政策》
    // beside it is a separate button that opens the policy and ticks nothing.
    GameObject& toggleObject =
        ui::node(w, &start.transform(), "Toggle隐私政策", ui::kCenter, {-130, -210}, {420, ui::touchHeight(w, 70)});
    ui::image(toggleObject, {0.0f, 0.0f, 0.0f, 0.01f});  // the whole line takes the tap
    GameObject& box = ui::node(w, &toggleObject.transform(), "Background", {0.0f, 0.5f}, {35, 0}, {50, 50});
    Image& boxImage = ui::image(box, {0.92f, 0.92f, 0.88f, 1.0f});
    boxImage.raycastTarget = false;
    GameObject& mark = ui::node(w, &box.transform(), "Checkmark", ui::kCenter, {0, 0}, {32, 32});
    Image& markImage = ui::image(mark, {0.20f, 0.55f, 0.20f, 1.0f});
    markImage.raycastTarget = false;
    ui::label(w, &toggleObject.transform(), "Label", "我已阅读并同意", {0.0f, 0.5f}, {245, 0}, {330, 60}, 36)
        .alignment = TextAnchor::MiddleLeft;
    Button& policyLink = ui::button(w, &start.transform(), "Button隐私政策", "《隐私政策》", ui::kCenter, {215, -210},
                                    {260, ui::touchHeight(w, 70)}, {0.30f, 0.40f, 0.55f, 1.0f}, 36);
    Toggle& toggle = toggleObject.addComponent<Toggle>();
    toggle.targetGraphic = &boxImage;
    toggle.graphic = &markImage;
    toggle.setIsOnWithoutNotify(false);

    // ---- the reminder, over everything else
    GameObject& reminder = ui::node(w, top, "隐私政策提示Panel", ui::kCenter, {0, 65}, {900, 110});
    ui::image(reminder, {0.0f, 0.0f, 0.0f, 0.8f});
    ui::label(w, &reminder.transform(), "Text", "请先阅读并勾选同意《隐私政策》", ui::kCenter, {0, 0}, {860, 90}, 40,
              ui::kGold);

    // ---- health advice, as every game's start screen carries it here
    ui::label(w, top, "健康游戏忠告",
              "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。合理安排时间，享受"
              "健康生活。",
              {0.5f, 0.0f}, {0, 80}, {1500, 110}, 28, kHint);

    // ---- the policy itself, over everything, opened by 《隐私政策》
    PolicyPanel& policy = buildPolicyPanel(w, top);
    policyLink.onClick.addListener([p = engine::Ref<PolicyPanel>(&policy)] {
        if (PolicyPanel* panel = p.get()) panel->Open();
    });

    // ---- the controller and the authored references
    GameObject& tapLogin = ui::fill(w, top, "TapLogin");
    TapLoginController& controller = tapLogin.addComponent<TapLoginController>();
    controller.tapLoginGo = &login;
    controller.gameStarGo = &start;
    loginController.tapLoginController = &controller;

    gate.隐私政策提示Panel = &reminder;
    gate.toggle隐私政策 = &toggle;
    gate.clipChose = clipChose(w);
    gate.clipError = clipError(w);

    for (GameObject* o : {&login, &start, &reminder, &policy.gameObject()}) o->setActive(false);

    GameObject& cam = w.create("Main Camera");
    cam.addComponent<engine::Camera>().clearColor = kBackground;
}

}  // namespace game

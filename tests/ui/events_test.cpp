// Pointer events: raycast order, clicks, drags and the UI-hit test.
#include <string>
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

// Records the drag events it receives, with the object under the pointer.
struct DragProbe : engine::Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Entries keep the order of arrival, so one comparison of the whole list checks both which
    // events came and their sequence.
    std::vector<std::string> log;
    bool hideWhileDragged = true;  // as a dragged item view: let the pointer see what is under it
    // A dash stands for no object under the pointer, so a release over empty screen logs "end over
    // -".
    static std::string nameOf(const PointerEventData& d) { return d.currentObject() ? d.currentObject()->name() : "-"; }
    void OnBeginDrag(PointerEventData&) override {
        log.push_back("begin");
        // The group stays on the object after the drag ends. A test that drags the same item again
        // has to turn blocksRaycasts back on and clear hideWhileDragged first, or the item would
        // still be transparent to the pointer and a further group would be added.
        if (hideWhileDragged) gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    }
    // The position is cut to a whole number, and the expected strings in the drag test are cut the
    // same way, so the two can be compared as text.
    void OnDrag(PointerEventData& d) override { log.push_back("drag " + std::to_string(int(d.position.x))); }
    void OnEndDrag(PointerEventData& d) override { log.push_back("end over " + nameOf(d)); }
};

// Counts drops on the object it is attached to; the count rises only if the raycast at the release
// gets past the dragged view to this object.
struct DropProbe : engine::Component, IDropHandler {
    int drops = 0;
    void OnDrop(PointerEventData&) override { ++drops; }
};

class Events : public UiTest {
protected:
    // One layout unit is one screen pixel here whatever the screen size, so offsets between
    // widgets can be added straight to screen points.
    Events() { canvas->scaleMode = ScaleMode::ConstantPixelSize; }
    // The Image gives the button an area that raycasts can hit. The listener keeps the raw counter
    // pointer, so the counter must outlive the last click.
    Button& button(const std::string& name, glm::vec2 center, int* clicks) {
        Image& img = image(name, center, {200, 100});
        Button& b = img.gameObject().addComponent<Button>();
        b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
    EventSystem& events() { return world.service<EventSystem>(); }
    // Returns a name rather than a pointer so that a failed check prints which object was hit; a
    // dash means that nothing was.
    std::string topName(glm::vec2 p) {
        GameObject* o = events().objectAt(p);
        return o ? o->name() : "-";
    }
};

TEST_F(Events, ClickNeedsPressAndReleaseOverTheSameButton) {
    int a = 0, b = 0;
    Button& ba = button("A", {-300, 0}, &a);
    button("B", {300, 0}, &b);
    // The canvas centre is at (960, 540), so A is centred at (660, 540) and B at (1260, 540). A
    // covers x from 560 to 760, which leaves (100, 100) outside both.
    const glm::vec2 pa = centerOf(ba.gameObject()), pb = pa + glm::vec2(600, 0), empty{100, 100};

    // A click depends on where the pointer goes down and where it comes up, not on the way
    // between: leaving A and returning still counts, while a press or a release elsewhere does
    // not.
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;  // press at the first point, move through the rest, release at the last
        int wantA, wantB;
    } cases[] = {
        {"press and release on A", {pa, pa}, 1, 0},
        {"press on A, release on B", {pa, pb}, 0, 0},
        {"press on empty screen, release on A", {empty, pa}, 0, 0},
        {"leave A and come back before the release", {pa, pb, pa}, 1, 0},
        {"hold on A for a while", {pa, pa, pa, pa}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a = b = 0;
        press(c.path.front());
        // Each move runs its own frame, so the event system sees every point of the path. The
        // release then happens at the last one and leaves no pointer held for the next case.
        for (std::size_t i = 1; i < c.path.size(); ++i) moveTo(c.path[i]);
        release();
        EXPECT_EQ(a, c.wantA);
        EXPECT_EQ(b, c.wantB);
    }

    // Press and release inside one frame still clicks once.
    a = 0;
    // The input is set directly because the press and release helpers each step a frame, which
    // would put the two in different frames.
    world.input().press(pa);
    world.input().release();
    frame();
    EXPECT_EQ(a, 1);

    // A button that is not interactable, or hidden, does not click.
    a = 0;
    ba.interactable = false;
    tap(pa);
    EXPECT_EQ(a, 0);
    // Interactable is restored before hiding, so the second zero can only come from the inactive
    // object.
    ba.interactable = true;
    ba.gameObject().setActive(false);
    tap(pa);
    EXPECT_EQ(a, 0);
}

// The label covers the whole button and is itself the raycast hit, yet it has no click handler.
// The click has to travel up the parents to the button, or a captioned button would not respond to
// taps on its text.
TEST_F(Events, ClickOnAChildReachesTheButtonAbove) {
    int clicks = 0;
    Button& b = button("Button", {0, 0}, &clicks);
    GameObject& label = world.create("Label", &b.transform());
    rectOf(label).stretch();
    label.addComponent<Text>("装  备");
    const glm::vec2 p = centerOf(b.gameObject());
    EXPECT_EQ(topName(p), "Label");
    tap(p);
    EXPECT_EQ(clicks, 1);
}

// Listeners change the hierarchy while the click is still being delivered, so the dispatch must
// survive its target being hidden or destroyed under it.
TEST_F(Events, ClickHandlerMayHideOrDestroyItsButton) {
    int clicks = 0;
    Button& hide = button("Hide", {-300, 0}, &clicks);
    hide.onClick.addListener([&] { hide.gameObject().setActive(false); });
    Button& gone = button("Gone", {300, 0}, &clicks);
    // The Ref turns false once its object is destroyed, so it can be tested afterwards where the
    // plain reference may no longer be used.
    engine::Ref<GameObject> goneRef(gone.gameObject());
    gone.onClick.addListener([&] { world.destroy(gone.gameObject()); });
    // Both points are taken beforehand, since the destroyed button can no longer be asked for its
    // rectangle.
    const glm::vec2 ph = centerOf(hide.gameObject()), pg = centerOf(gone.gameObject());
    tap(ph);
    tap(pg);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(goneRef);
    // The same two places are tapped again: neither button is there to take the tap, so the count
    // stays at 2.
    tap(ph);
    tap(pg);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Events, RaycastTopMostFirstSkippingInactiveAndNonTargets) {
    Image& back = image("Back", {0, 0}, {400, 400});
    Image& child = image("BackChild", {0, 0}, {300, 300}, &back.gameObject());
    Image& front = image("Front", {0, 0}, {200, 200});
    const glm::vec2 p = centerOf(front.gameObject());

    auto names = [&] {
        std::vector<std::string> out;
        for (const RaycastResult& r : events().raycastAll(p)) out.push_back(r.gameObject->name());
        return out;
    };
    // A later sibling lies above an earlier one and a child above its parent, hence Front, then
    // BackChild, then Back.
    EXPECT_EQ(names(), (std::vector<std::string>{"Front", "BackChild", "Back"}));

    front.raycastTarget = false;
    EXPECT_EQ(topName(p), "BackChild");
    child.gameObject().setActive(false);
    EXPECT_EQ(topName(p), "Back");
    // The object is shown again before its component is disabled, so each way of leaving the
    // raycast is tested by itself.
    child.gameObject().setActive(true);
    child.setEnabled(false);
    EXPECT_EQ(topName(p), "Back");
    // Front is no target and BackChild is disabled by now, so once Back's group lets rays through
    // nothing is left to hit.
    back.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(topName(p), "-");
    EXPECT_FALSE(events().isPointerOverUI(p));

    // A later canvas with a higher sorting order lies above, wherever it was created.
    GameObject& popupObject = world.create("Popup");
    Canvas& popup = popupObject.addComponent<Canvas>();
    popup.scaleMode = ScaleMode::ConstantPixelSize;
    // With the lower order the popup loses to Front although it was created later: the sorting
    // order is compared before the place in the hierarchy.
    popup.sortingOrder = -1;
    image("Dialog", {0, 0}, {100, 100}, &popupObject);
    front.raycastTarget = true;
    EXPECT_EQ(topName(p), "Front");
    popup.sortingOrder = 1;
    EXPECT_EQ(topName(p), "Dialog");
    popupObject.setActive(false);
    EXPECT_EQ(topName(p), "Front");
    canvasObject->setActive(false);
    EXPECT_EQ(topName(p), "-");
}

TEST_F(Events, WorldSpaceCanvasIsHitThroughTheCameraOnlyWhenAskedTo) {
    world.input().screenSize = {1280, 720};
    GameObject& cam = world.create("Main Camera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition({0, 0, -10});
    GameObject& signObject = world.create("Sign");
    // At this scale the 200 by 100 rectangle measures 2 by 1 world units, centred on the origin in
    // front of the camera.
    signObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    Canvas& sign = signObject.addComponent<Canvas>();
    sign.renderMode = RenderMode::WorldSpace;
    rectOf(signObject).setSizeDelta({200, 100});
    GameObject& face = world.create("Face", &signObject.transform());
    rectOf(face).stretch();
    face.addComponent<Image>();
    frame();

    const glm::vec2 middle{640, 360};
    EXPECT_FALSE(sign.raycastable());  // bars and floating numbers stay out of the way by default
    EXPECT_EQ(topName(middle), "-");
    sign.renderMode = RenderMode::ScreenSpaceOverlay;  // the default follows the mode set after creation
    EXPECT_TRUE(sign.raycastable());
    sign.renderMode = RenderMode::WorldSpace;
    // Setting receivesEvents overrides the default that follows the render mode, so this
    // world-space canvas now takes hits.
    sign.receivesEvents = true;
    EXPECT_EQ(topName(middle), "Face");
    EXPECT_TRUE(rectOf(face).containsScreenPoint(middle));
    EXPECT_EQ(topName({40, 40}), "-");
    // An overlay widget lies above the world.
    image("Hud", {0, 0}, {100, 100});
    EXPECT_EQ(topName(middle), "Hud");
}

TEST_F(Events, PointerOverUiFollowsThePrimaryPointer) {
    Image& panel = image("Panel", {0, 0}, {400, 400});
    world.input().pointer = centerOf(panel.gameObject());
    EXPECT_TRUE(events().isPointerOverUI());
    // No frame is stepped after moving the pointer: the query works from the current input
    // position. The panel covers x from 760 to 1160, so (5, 5) is outside it.
    world.input().pointer = {5, 5};
    EXPECT_FALSE(events().isPointerOverUI());
}

TEST_F(Events, DragStartsPastTheThresholdAndEndsOverTheReleaseTarget) {
    Image& slotA = image("SlotA", {-300, 0}, {150, 150});
    Image& slotB = image("SlotB", {300, 0}, {150, 150});
    DropProbe& drop = slotB.gameObject().addComponent<DropProbe>();
    Image& item = image("Item", {0, 0}, {120, 120}, &slotA.gameObject());
    DragProbe& probe = item.gameObject().addComponent<DragProbe>();
    int clicks = 0;
    // The button shares the object with the drag probe, so the same press could become a click or
    // a drag; the zero count below shows that the drag wins.
    item.gameObject().addComponent<Button>().onClick.addListener([&] { ++clicks; });

    const glm::vec2 start = centerOf(item.gameObject()), target = centerOf(slotB.gameObject());
    press(start);
    moveTo(start + glm::vec2(5, 0));  // below the 10-pixel threshold: not yet a drag
    EXPECT_TRUE(probe.log.empty());
    // This single move passes the threshold and logs both "begin" and the first "drag". With the
    // start at x 660 the entries read "drag 690" and, at SlotB, "drag 1260".
    moveTo(start + glm::vec2(30, 0));
    moveTo(target);
    release();
    const std::string s30 = std::to_string(int(start.x + 30)), sT = std::to_string(int(target.x));
    EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "drag " + s30, "drag " + sT, "end over SlotB"}));
    EXPECT_EQ(drop.drops, 1);
    EXPECT_EQ(clicks, 0);  // a drag is not a tap

    // Released over empty screen: the end reports no object.
    probe.log.clear();
    item.gameObject().getComponent<CanvasGroup>()->blocksRaycasts = true;
    probe.hideWhileDragged = false;
    press(centerOf(item.gameObject()));
    // The probe only records and never moves its item, so the item stays in SlotA and nothing lies
    // under this point.
    moveTo({40, 40});
    release();
    // This must be an ASSERT: reading the last entry of an empty log would be undefined.
    ASSERT_FALSE(probe.log.empty());
    EXPECT_EQ(probe.log.back(), "end over -");

    // Without hiding, the dragged view itself is what lies under the release.
    probe.log.clear();
    const glm::vec2 itemAt = centerOf(item.gameObject());
    press(itemAt);
    // Forty pixels is past the drag threshold but still inside the item, whose half width is 60,
    // so the release finds the item itself.
    moveTo(itemAt + glm::vec2(40, 0));
    release();
    EXPECT_EQ(probe.log.back(), "end over Item");
}

TEST_F(Events, EachFingerIsItsOwnPointer) {
    int a = 0, b = 0;
    Button& ba = button("A", {-300, 0}, &a);
    Button& bb = button("B", {300, 0}, &b);
    const glm::vec2 pa = centerOf(ba.gameObject()), pb = centerOf(bb.gameObject());
    // The touch helper only edits the input list; the events are sent by the frame that follows.
    touch(1, pa, Touch::Phase::Began);
    frame();
    touch(2, pb, Touch::Phase::Began);
    frame();
    touch(2, pb, Touch::Phase::Ended);
    frame();
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    // Finger 1 is still down on A although finger 2 has completed a whole tap, so press state is
    // kept per touch id.
    EXPECT_TRUE(events().pointerHeld(1));
    EXPECT_FALSE(events().pointerHeld(2));
    touch(1, pa, Touch::Phase::Ended);
    frame();
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(events().pointerHeld(1));
    // A finger that lands and lifts between two frames is still a tap.
    touch(3, pb, Touch::Phase::Ended);
    frame();
    EXPECT_EQ(b, 2);
    // Ended touches are taken off the list by the step, so a test need not remove them and an id
    // can be used again.
    EXPECT_TRUE(world.input().touches.empty());
}

}  // namespace
}  // namespace uitest

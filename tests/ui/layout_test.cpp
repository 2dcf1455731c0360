// Rectangle layout on screen: scale factor, anchors across aspect ratios,
// containment, screen resizes, moves through the Transform and re-parenting.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

// The tolerance of a hundredth of a pixel absorbs float rounding from scale factors such as 2/3,
// which have no exact binary form.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
    EXPECT_NEAR(got.width, want.width, 1e-2f);
    EXPECT_NEAR(got.height, want.height, 1e-2f);
}

TEST_F(UiTest, ScaleFactorFollowsWidthHeightOrBoth) {
    // Against the 1920 by 1080 reference, match 0 takes the width ratio and match 1 the height
    // ratio. At 1280 by 720 both are 2/3, so match makes no difference; at 2400 by 1080 they are
    // 1.25 and 1. Halfway gives the square root of 1.25, about 1.118, where a plain average would
    // give 1.125. A zero-sized screen yields 1, as a ratio of zero has no logarithm to blend.
    struct Case {
        glm::vec2 screen;
        float match;
        float want;
    } cases[] = {
        {{1280, 720}, 0.0f, 2.0f / 3.0f},
        {{1280, 720}, 1.0f, 2.0f / 3.0f},
        {{2400, 1080}, 1.0f, 1.0f},
        {{2400, 1080}, 0.0f, 1.25f},
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},  // log blend: the geometric mean
        {{0, 0}, 0.5f, 1.0f},                    // a window not yet sized
    };
    for (const Case& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        // The screen size is passed in, so the cases need neither a resize of the world's screen
        // nor a frame.
        EXPECT_NEAR(canvas->scaleFactorFor(c.screen), c.want, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2.0f;
    // In constant mode neither the screen size nor the match value has a say.
    EXPECT_FLOAT_EQ(canvas->scaleFactorFor({2400, 1080}), 2.0f);
}

// The reference layout 1920x1080 shown on a 16:9 desktop window and on a 20:9 phone.
TEST_F(UiTest, AnchoredWidgetsKeepTheirCornersOnBothAspectRatios) {
    // The desktop window scales by 2/3 and the phone, matched by height, by 1. The phone is
    // therefore wider in layout units than the reference, 2400 against 1920, and only the anchors
    // keep the widgets at their corners.
    struct Screen {
        glm::vec2 size;
        float match;
    } screens[] = {{{1280, 720}, 0.5f}, {{2400, 1080}, 1.0f}};
    GameObject& topRight = rectObject("TopRight", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    GameObject& bottomLeft = rectObject("BottomLeft", nullptr, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {300, 300});
    GameObject& center = rectObject("Center", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    GameObject& background = rectObject("Background", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A cell at the top-left corner of the centred panel.
    GameObject& cell = rectObject("Cell", &center, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 100});

    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(int(s.size.x)) + "x" + std::to_string(int(s.size.y)));
        world.input().screenSize = s.size;
        canvas->matchWidthOrHeight = s.match;
        // Read after both the screen size and the match value are set, since the factor depends on
        // the two; it is up to date without a frame.
        const float k = canvas->scaleFactor();
        const float W = s.size.x, H = s.size.y;
        // The pivot is the top right corner, 20 units in from the screen's. The left edge is then
        // 20 + 200 = 220 units from the right side and the lower edge 20 + 100 = 120 from the top.
        // At 1280 by 720 that puts the lower left corner at about (1133.3, 640).
        expectRect(rectOf(topRight).screenRect(), {W - 220 * k, H - 120 * k, 200 * k, 100 * k}, "top right");
        expectRect(rectOf(bottomLeft).screenRect(), {50 * k, 50 * k, 300 * k, 300 * k}, "bottom left");
        expectRect(rectOf(center).screenRect(), {W / 2 - 400 * k, H / 2 - 300 * k, 800 * k, 600 * k}, "centre");
        // Anchors at opposite corners with a zero size delta take the parent's full size, whatever
        // its shape.
        expectRect(rectOf(background).screenRect(), {0, 0, W, H}, "background");
        // Y grows upwards. The panel's left edge is 400 units left of the middle, and 10 further
        // in gives 390. Its top is 300 above the middle, and the 10-unit gap and the cell's own
        // 100 leave 190 for the lower edge.
        expectRect(rectOf(cell).screenRect(), {W / 2 - 390 * k, H / 2 + 190 * k, 100 * k, 100 * k}, "cell");

        // Containment: lower edges in, upper edges out, rounding-safe inside/outside points.
        const Rect r = rectOf(topRight).screenRect();
        // The points lie half a pixel from the corners because the scaled edges fall on fractions,
        // where a point exactly on an edge could go either way.
        EXPECT_TRUE(rectOf(topRight).containsScreenPoint(r.min() + glm::vec2(0.5f)));
        EXPECT_TRUE(rectOf(topRight).containsScreenPoint(r.max() - glm::vec2(0.5f)));
        EXPECT_FALSE(rectOf(topRight).containsScreenPoint(r.min() - glm::vec2(0.5f)));
        // Only x is outside here, with y at mid height, so the right edge alone has to reject the
        // point.
        EXPECT_FALSE(rectOf(topRight).containsScreenPoint({r.max().x + 0.5f, r.center().y}));
        EXPECT_TRUE(rectOf(cell).containsScreenPoint(rectOf(cell).screenRect().center()));
        EXPECT_FALSE(rectOf(cell).containsScreenPoint(rectOf(center).screenRect().center()));
    }
}

// A rectangle owns its lower edges but not its upper ones. L covers x from 0 up to but not
// including 100 and R starts at 100, so a tap on the border goes to one cell and not to both.
TEST_F(UiTest, NeighbouringCellsNeverBothClaimTheirSharedEdge) {
    GameObject& left = rectObject("L", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    GameObject& right = rectObject("R", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 100});
    const glm::vec2 edge{100.0f, 50.0f};
    EXPECT_FALSE(rectOf(left).containsScreenPoint(edge));
    EXPECT_TRUE(rectOf(right).containsScreenPoint(edge));
}

TEST_F(UiTest, OffsetsAndSizeDeltaDescribeTheSameRectangle) {
    GameObject& panel = rectObject("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject& child = rectObject("Child", &panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, -10}, {-40, -20});
    RectTransform& c = rectOf(child);
    // Worked out for x: 30 - (-40 * 0.5) = 50 here and 30 + (-40 * 0.5) = 10 for the other corner.
    // For y the two are -10 + 10 = 0 and -10 - 10 = -20.
    EXPECT_EQ(c.offsetMin(), glm::vec2(50, 0));    // anchoredPosition - sizeDelta * pivot
    EXPECT_EQ(c.offsetMax(), glm::vec2(10, -20));  // anchoredPosition + sizeDelta * (1 - pivot)
    // With stretched anchors the size is the parent's plus the delta: 400 - 40 = 360 and 200 - 20
    // = 180.
    EXPECT_EQ(c.size(), glm::vec2(360, 180));
    // Zero offsets: fills its parent exactly.
    c.setOffsetMin({0, 0});
    c.setOffsetMax({0, 0});
    EXPECT_EQ(c.sizeDelta(), glm::vec2(0, 0));
    EXPECT_EQ(c.anchoredPosition(), glm::vec2(0, 0));
    expectRect(c.screenRect(), rectOf(panel).screenRect(), "fills parent");
    // The first argument moves the lower left corner and the second the upper right, so an inset
    // needs positive values first and negative ones second: 400 - 10 = 390 and 200 - 10 = 190.
    c.stretch({5, 5}, {-5, -5});
    EXPECT_EQ(c.size(), glm::vec2(390, 190));
}

TEST_F(UiTest, ScreenResizeKeepsAnchorsNotPixels) {
    GameObject& corner = rectObject("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    world.input().screenSize = {1000, 500};
    frame();
    // The lower left corner is at 1000 - 20 - 200 = 780 and 500 - 20 - 100 = 380. After the resize
    // the same sums start from 1600 and 900, while the size in pixels stays.
    expectRect(rectOf(corner).screenRect(), {780, 380, 200, 100}, "before");
    world.input().screenSize = {1600, 900};
    frame();
    expectRect(rectOf(corner).screenRect(), {1380, 780, 200, 100}, "after");
    EXPECT_EQ(rectOf(corner).anchoredPosition(), glm::vec2(-20, -20));
}

TEST_F(UiTest, MovesThroughTheTransformAreReadBack) {
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    GameObject& panel = rectObject("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    GameObject& view = rectObject("View", &panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    frame();  // laid out once, as any handler or Update sees it
    // A drag handler moves the view to the pointer through its Transform (screen pixels, depth 0).
    view.transform().setPosition({700.0f, 650.0f, 0.0f});
    // The panel covers 100 to 500 on both axes, so the anchor at its centre is at (300, 300). The
    // layout position has to be derived from the Transform's new one; otherwise the next layout
    // would put the view back.
    EXPECT_EQ(rectOf(view).anchoredPosition(), glm::vec2(700 - 300, 650 - 300));
    EXPECT_EQ(rectOf(view).screenRect().center(), glm::vec2(700, 650));
    rectOf(view).setScreenPosition({320, 330});
    EXPECT_EQ(rectOf(view).anchoredPosition(), glm::vec2(20, 30));
    // A move of the parent carries the child along.
    rectOf(panel).setAnchoredPosition({0, 0});
    // The panel's centre is now (200, 200), and the view keeps its offset of (20, 30) from it.
    EXPECT_EQ(rectOf(view).screenRect().center(), glm::vec2(220, 230));
}

// An item view leaves its slot for a drag layer and comes back: its place and
// size on screen stay, and zero offsets make it fill its slot again.
TEST_F(UiTest, ReparentKeepsScreenRectAcrossScaledParents) {
    // The canvas scales by 2/3 here, so a mix-up between layout units and pixels would show: the
    // slot's 120 units are 80 pixels.
    world.input().screenSize = {1280, 720};
    GameObject& grid = rectObject("Grid", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 200}, {600, 400});
    GameObject& slot = rectObject("Slot", &grid, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {120, 120});
    GameObject& view = rectObject("View", &slot, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& dragLayer = rectObject("DragLayer", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& zoomed =
        rectObject("Zoomed", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 50}, {300, 300});
    // Scaling this parent itself makes its units differ from the canvas's, so carrying the old
    // offsets or size over unchanged would not keep the view's place on screen.
    zoomed.transform().setLocalScale({2.0f, 2.0f, 1.0f});

    const Rect before = rectOf(view).screenRect();
    for (GameObject* target : {&dragLayer, &zoomed}) {
        SCOPED_TRACE(target->name());
        // The anchors stay at the parent's corners, so the offsets must make up for the new
        // parent's size. In the drag layer of 1920 by 1080 units, a 120-unit view needs a size
        // delta of -1800 by -960.
        rectOf(view).setParent(&target->transform());
        EXPECT_EQ(view.transform().parent(), &target->transform());
        expectRect(rectOf(view).screenRect(), before, "kept on screen");
        EXPECT_EQ(rectOf(view).anchorMin(), glm::vec2(0, 0));
        EXPECT_EQ(rectOf(view).anchorMax(), glm::vec2(1, 1));
    }
    // This move too keeps the screen rectangle, and only the zero offsets after it tie the view to
    // the slot's edges again.
    rectOf(view).setParent(&slot.transform());
    rectOf(view).setOffsetMin({0, 0});
    rectOf(view).setOffsetMax({0, 0});
    expectRect(rectOf(view).screenRect(), rectOf(slot).screenRect(), "fills its slot");

    // Re-parenting through the Transform (same scale) keeps the place and size as well.
    view.transform().setParent(&dragLayer.transform(), true);
    expectRect(rectOf(view).screenRect(), rectOf(slot).screenRect(), "moved through the Transform");
    view.transform().setParent(&slot.transform(), true);
    expectRect(rectOf(view).screenRect(), rectOf(slot).screenRect(), "and back");

    // Without keeping the screen rectangle, the layout values stay and the view follows the new parent.
    rectOf(view).setParent(&dragLayer.transform(), false);
    expectRect(rectOf(view).screenRect(), rectOf(dragLayer).screenRect(), "fills the layer");
}

TEST_F(UiTest, WorldSpaceCanvasTurnsToTheCameraEveryFrame) {
    GameObject& cam = world.create("Main Camera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition({0, 10, -10});
    cam.transform().setEulerAngles({45, 0, 0});

    GameObject& enemy = world.create("Enemy");
    enemy.transform().setPosition({5, 0, 5});
    // The owner's own turn must not show in the bar, which as its child would otherwise inherit
    // these 130 degrees.
    enemy.transform().setEulerAngles({0, 130, 0});
    GameObject& barObject = world.create("Canvas_HealthBar", &enemy.transform());
    barObject.transform().setLocalPosition({0, 2, 0});
    barObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    Canvas& bar = barObject.addComponent<Canvas>();
    bar.renderMode = RenderMode::WorldSpace;  // set after creation, as content does
    rectOf(barObject).setSizeDelta({100, 20});
    GameObject& fill = world.create("Fill", &barObject.transform());
    rectOf(fill).stretch();
    fill.addComponent<Image>().color = {1, 0, 0, 1};

    // Forward alone would leave a roll about the view axis unnoticed; with up agreeing as well,
    // the whole rotation is fixed.
    auto expectFacing = [&](const char* what) {
        SCOPED_TRACE(what);
        const glm::vec3 f = barObject.transform().forward(), cf = cam.transform().forward();
        EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(barObject.transform().up(), cam.transform().up()), 1.0f, 1e-4f);
    };
    frame();
    expectFacing("first frame");
    // The bar sits 2 units above its owner at (5, 0, 5). The owner's turn is about the vertical
    // axis, so it does not shift the bar.
    EXPECT_NEAR(glm::distance(barObject.transform().position(), glm::vec3(5, 2, 5)), 0.0f, 1e-4f);
    // The bar is 1 x 0.2 world units, its width along the camera's right axis.
    const auto c = rectOf(fill).worldCorners();
    // The width is 100 * 0.01 = 1 unit. Projecting it on the camera's right axis checks direction
    // as well as length, as a bar turned away would give less than 1. Corner 0 is the lower left,
    // 1 the upper left and 3 the lower right.
    EXPECT_NEAR(glm::dot(c[3] - c[0], cam.transform().right()), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(c[1] - c[0]), 0.2f, 1e-4f);

    // The owner turns and the camera moves: the bar follows the camera again.
    enemy.transform().rotate({0, 70, 0});
    cam.transform().setEulerAngles({30, 60, 0});
    frame();
    expectFacing("after turning");

    // Overlay canvases and world-space canvases are listed separately for the renderer.
    EXPECT_EQ(collectDrawList(world, RenderMode::WorldSpace).size(), 1u);
    EXPECT_TRUE(collectDrawList(world, RenderMode::ScreenSpaceOverlay).empty());

    bar.faceCamera = false;
    const glm::quat held = barObject.transform().rotation();
    // Only the camera turns here. The owner stays still, so a bar that no longer faces the camera
    // must keep its world rotation.
    cam.transform().setEulerAngles({10, -40, 0});
    frame();
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(barObject.transform().rotation(), held)), 1.0f, 1e-5f);
}

TEST_F(UiTest, DrawListFollowsHierarchyOrderAndSkipsHidden) {
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    Image& back = image("Back", {0, 0}, {400, 400});
    Image& backChild = image("BackChild", {0, 0}, {100, 100}, &back.gameObject());
    Image& front = image("Front", {0, 0}, {200, 200});
    Image& hidden = image("Hidden", {0, 0}, {50, 50});
    // Hiding the object and disabling the component are two separate ways to drop out of the list,
    // so there is one widget for each.
    hidden.gameObject().setActive(false);
    Image& disabled = image("Disabled", {0, 0}, {50, 50});
    disabled.setEnabled(false);
    GameObject& other = world.create("TopCanvas");
    Canvas& top = other.addComponent<Canvas>();
    top.sortingOrder = 5;
    top.scaleMode = ScaleMode::ConstantPixelSize;
    Image& onTop = image("OnTop", {0, 0}, {10, 10}, &other);
    auto& group = back.gameObject().addComponent<CanvasGroup>();
    group.alpha = 0.5f;

    const auto items = collectDrawList(world, RenderMode::ScreenSpaceOverlay);
    std::vector<Graphic*> got;
    for (const DrawItem& d : items) got.push_back(d.graphic);
    // Items come in painting order, the reverse of raycast order: a parent before its child,
    // earlier siblings before later ones, and the canvas with the higher sorting order last.
    EXPECT_EQ(got, (std::vector<Graphic*>{&back, &backChild, &front, &onTop}));
    EXPECT_FLOAT_EQ(items[1].color.w, 0.5f);  // the group fades the child too
    EXPECT_FLOAT_EQ(items[2].color.w, 1.0f);
    // Corner 0 is the lower left, (760, 340), and corner 2 the upper right, (1160, 740). Overlay
    // corners are in screen pixels at depth 0.
    EXPECT_EQ(items[0].corners[0], glm::vec3(960 - 200, 540 - 200, 0));
    EXPECT_EQ(items[0].corners[2], glm::vec3(960 + 200, 540 + 200, 0));
}

}  // namespace
}  // namespace uitest

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <framework/graphics/drawpoolmanager.h>

#include "recordeddraws.h"
#include "uitestsupport.h"

using uidrawtest::ofColor;
using uidrawtest::Quad;
using uidrawtest::record;

using namespace uidrawtest::colors;

namespace
{
    class UIDrawTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            g_atlas.init(0);
        }
        void TearDown() override
        {
            g_ui.setDebugBoxesDrawing(false);
            g_atlas.terminate();
            UITest::TearDown();
        }

        static UIWidgetPtr box(const UIWidgetPtr& parent, const Rect& rect, const Color& background)
        {
            UIWidgetPtr widget = make({}, parent);
            widget->setRect(rect);
            widget->setBackgroundColor(background);
            return widget;
        }

        static std::vector<Quad> drawTree(const UIWidgetPtr& root, DrawPoolType type = DrawPoolType::FOREGROUND)
        {
            return record([&] { root->draw(root->getRect(), type); });
        }
    };
}

TEST_F(UIDrawTest, BorderStripsCoverTheCornersSidesLast)
{
    UIWidgetPtr widget = make();
    widget->setRect(Rect(0, 0, 10, 10));
    widget->setBorderWidth(2);
    widget->setBorderColorTop(red);
    widget->setBorderColorRight(green);
    widget->setBorderColorBottom(blue);
    widget->setBorderColorLeft(grey);
    const std::vector<Quad> quads = drawTree(widget);
    ASSERT_EQ(quads.size(), 4u);
    const Rect expected[] = { Rect::fromEdges(0, 0, 9, 1), Rect::fromEdges(8, 0, 9, 9), Rect::fromEdges(0, 8, 9, 9), Rect::fromEdges(0, 0, 1, 9) };
    const Color colors[] = { red, green, blue, grey };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[i].dest, expected[i]) << i;
        EXPECT_EQ(quads[i].color.rgba(), colors[i].rgba()) << i;
    }

    // One side alone; a width of 0 records nothing.
    widget->setBorderWidth(0);
    widget->setBorderWidthLeft(3);
    const std::vector<Quad> left = drawTree(widget);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].dest, Rect::fromEdges(0, 0, 2, 9));
}

TEST_F(UIDrawTest, BackgroundFollowsItsColourAndRectangle)
{
    struct Case
    {
        const char* what;
        Color color;
        Rect backgroundRect;
        bool drawn;
        Rect expected;
    };
    const Case cases[] = {
        { "whole widget", red, Rect(), true, Rect(10, 20, 30, 40) },
        { "alpha 0", Color(255, 0, 0, 0), Rect(), false, {} },
        { "alpha at the threshold", Color(1.0f, 0.0f, 0.0f, 0.003f), Rect(), false, {} },
        { "offset without size shifts the whole background", red, Rect::fromEdges(2, 3, 1, 2), true, Rect(12, 23, 30, 40) },
        { "a rectangle of its own inside the widget", red, Rect(2, 3, 5, 6), true, Rect(12, 23, 5, 6) },
    };
    for (const Case& c : cases) {
        UIWidgetPtr widget = make();
        widget->setRect(Rect(10, 20, 30, 40));
        widget->setBackgroundColor(c.color);
        widget->setBackgroundRect(c.backgroundRect);
        const std::vector<Quad> quads = drawTree(widget);
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_EQ(quads[0].dest, c.expected) << c.what;
        }
    }
}

TEST_F(UIDrawTest, ChildrenThatCannotBeSeenAreSkippedWithTheirSubtrees)
{
    struct Case
    {
        const char* what;
        std::function<void(UIWidget& parent, UIWidget& child)> setup;
        bool drawn;
    };
    const Case cases[] = {
        { "plain child", [](UIWidget&, UIWidget&) {}, true },
        { "explicitly hidden", [](UIWidget&, UIWidget& child) { child.setVisible(false); }, false },
        { "opacity at the threshold", [](UIWidget&, UIWidget& child) { child.setOpacity(0.003f); }, false },
        { "opacity just above it", [](UIWidget&, UIWidget& child) { child.setOpacity(0.004f); }, true },
        { "display none", [](UIWidget&, UIWidget& child) { child.setDisplay(Css::DisplayNone); }, false },
        { "invalid rectangle", [](UIWidget&, UIWidget& child) { child.setRect(Rect()); }, false },
        { "outside, parent overflow hidden", [](UIWidget&, UIWidget& child) { child.setRect(Rect(300, 300, 10, 10)); }, false },
        { "outside, parent overflow visible", [](UIWidget& parent, UIWidget& child) {
              parent.setOverflow("visible");
              child.setRect(Rect(300, 300, 10, 10));
          }, true },
    };
    for (const Case& c : cases) {
        UIWidgetPtr root = box(nullptr, Rect(0, 0, 100, 100), grey);
        UIWidgetPtr child = box(root, Rect(10, 10, 20, 20), red);
        UIWidgetPtr grandchild = box(child, Rect(12, 12, 5, 5), blue);
        c.setup(*root, *child);
        const std::vector<Quad> quads = drawTree(root);
        EXPECT_EQ(ofColor(quads, grey).size(), 1u) << c.what;
        EXPECT_EQ(ofColor(quads, red).size(), c.drawn ? 1u : 0u) << c.what;
        // The grandchild lies inside the child only in the first cases; what matters is that a skipped child hides it.
        if (!c.drawn) {
            EXPECT_TRUE(ofColor(quads, blue).empty()) << c.what;
        }
    }
}

TEST_F(UIDrawTest, ASubtreeIsDrawnWithTheSmallestOpacityOnItsPath)
{
    struct Case
    {
        float parent;
        float child;
        float drawn;
    };
    for (const Case& c : { Case{ 0.8f, 0.5f, 0.5f }, Case{ 0.5f, 0.9f, 0.5f }, Case{ 1.0f, 1.0f, 1.0f } }) {
        UIWidgetPtr root = make();
        root->setRect(Rect(0, 0, 100, 100));
        UIWidgetPtr parent = box(root, Rect(0, 0, 50, 50), grey);
        parent->setOpacity(c.parent);
        UIWidgetPtr child = box(parent, Rect(10, 10, 10, 10), red);
        child->setOpacity(c.child);
        UIWidgetPtr sibling = box(root, Rect(60, 60, 10, 10), blue);
        const std::vector<Quad> quads = drawTree(root);
        ASSERT_EQ(ofColor(quads, red).size(), 1u);
        EXPECT_FLOAT_EQ(ofColor(quads, grey)[0].opacity, c.parent);
        EXPECT_FLOAT_EQ(ofColor(quads, red)[0].opacity, c.drawn);
        EXPECT_FLOAT_EQ(ofColor(quads, blue)[0].opacity, 1.0f) << "the opacity returns after the subtree";
    }
}

TEST_F(UIDrawTest, ARotatedWidgetTurnsAboutItsCentreWithItsChildren)
{
    UIWidgetPtr root = make();
    root->setRect(Rect(0, 0, 200, 200));
    UIWidgetPtr rotated = box(root, Rect(10, 20, 41, 21), grey);
    rotated->setOverflow("visible");
    rotated->setRotation(90.0f);
    UIWidgetPtr child = box(rotated, Rect(10, 20, 5, 5), red);
    UIWidgetPtr sibling = box(root, Rect(100, 100, 5, 5), blue);
    const std::vector<Quad> quads = drawTree(root);

    const Quad own = ofColor(quads, grey).at(0);
    // The centre ((10 + 50) / 2, (20 + 40) / 2) stays; the top-left corner turns a quarter about it.
    const PointF centre = own.transform.transform(PointF(30.0f, 30.0f));
    EXPECT_NEAR(centre.x, 30.0f, 0.01f);
    EXPECT_NEAR(centre.y, 30.0f, 0.01f);
    const PointF corner = own.transform.transform(PointF(10.0f, 20.0f));
    EXPECT_NEAR(std::abs(corner.x - 30.0f), 10.0f, 0.01f);
    EXPECT_NEAR(std::abs(corner.y - 30.0f), 20.0f, 0.01f);
    EXPECT_EQ(ofColor(quads, red).at(0).transform, own.transform) << "children rotate with their parent";
    EXPECT_TRUE(ofColor(quads, blue).at(0).transform.isIdentity()) << "the rotation ends with the subtree";
}

TEST_F(UIDrawTest, AClippingWidgetClipsItsChildrenToItsPaddingInsideTheVisibleRectangle)
{
    UIWidgetPtr root = make();
    root->setRect(Rect(0, 0, 200, 200));
    UIWidgetPtr panel = box(root, Rect(10, 10, 50, 50), grey);
    panel->setClipping(true);
    panel->setPaddingLeft(5);
    UIWidgetPtr inside = box(panel, Rect(20, 20, 10, 10), red);
    UIWidgetPtr after = box(root, Rect(100, 100, 10, 10), blue);
    const std::vector<Quad> quads = drawTree(root);
    EXPECT_EQ(ofColor(quads, grey).at(0).clip, Rect(10, 10, 50, 50)) << "the widget itself: its visible rectangle";
    EXPECT_EQ(ofColor(quads, red).at(0).clip, Rect::fromEdges(15, 10, 59, 59));
    EXPECT_EQ(ofColor(quads, blue).at(0).clip, Rect()) << "restored after the subtree";
}

TEST_F(UIDrawTest, LayersKeepTheirDrawOrdersAndOtherPoolsGetNothing)
{
    UIWidgetPtr widget = box(nullptr, Rect(0, 0, 10, 10), grey);
    widget->setBorderWidth(1);
    widget->setBorderColor(red);
    widget->setBackgroundDrawOrder(2);
    std::vector<Quad> quads = drawTree(widget);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads.back().color.rgba(), grey.rgba()) << "the background's higher order lies above the border";

    // The next widget recorded at order 0 proves the order was put back.
    UIWidgetPtr root = make();
    root->setRect(Rect(0, 0, 100, 100));
    root->addChild(widget);
    UIWidgetPtr later = box(root, Rect(50, 50, 10, 10), blue);
    quads = drawTree(root);
    EXPECT_EQ(quads.back().color.rgba(), grey.rgba());

    EXPECT_TRUE(drawTree(root, DrawPoolType::MAP).empty());
}

TEST_F(UIDrawTest, DebugBoxesOutlineEveryDrawnChildYellowWhenFocused)
{
    UIWidgetPtr root = make();
    root->setRect(Rect(0, 0, 100, 100));
    UIWidgetPtr plain = make({}, root);
    plain->setRect(Rect(10, 10, 20, 20));
    UIWidgetPtr focused = make({}, root);
    focused->setRect(Rect(50, 50, 20, 20));
    focused->setState(Fw::FocusState, true);
    ASSERT_TRUE(focused->hasState(Fw::FocusState));
    EXPECT_TRUE(drawTree(root).empty());

    g_ui.setDebugBoxesDrawing(true);
    const std::vector<Quad> quads = drawTree(root);
    const auto greens = ofColor(quads, Color::green);
    const auto yellows = ofColor(quads, Color::yellow);
    ASSERT_FALSE(greens.empty());
    ASSERT_FALSE(yellows.empty());
    EXPECT_EQ(greens.front().dest.topLeft(), Point(10, 10));
    EXPECT_EQ(yellows.front().dest.topLeft(), Point(50, 50));
    EXPECT_TRUE(drawTree(root, DrawPoolType::MAP).empty()) << "only the interface pool gets the boxes";
}

namespace
{
    // Changes the tree from its own drawing, once, as a subclass's drawing may.
    class TreeChangingWidget : public UIWidget
    {
    public:
        std::function<void()> change;
        void drawSelf(DrawPoolType type) override
        {
            UIWidget::drawSelf(type);
            if (const std::function<void()> once = std::exchange(change, nullptr))
                once();
        }
        bool replaysDrawing() const override { return false; }
    };
}

TEST_F(UIDrawTest, AFrameDrawsTheChildrenItBeganWithWhateverTheirDrawingChangesInTheList)
{
    struct Case
    {
        const char* what;
        std::function<void(const UIWidgetPtr& parent, const UIWidgetPtr& later)> change;
        // The colours of the frame in which the red child's drawing makes the
        // change, and of the frame after it.
        std::vector<Color> during;
        std::vector<Color> after;
    };
    const std::vector<Case> cases = {
        // A destroyed widget is hidden: it is held, not drawn.
        { "a later sibling destroyed", [](const UIWidgetPtr&, const UIWidgetPtr& later) { later->destroy(); }, { grey, red, green }, { grey, red, green } },
        { "a child added", [](const UIWidgetPtr& parent, const UIWidgetPtr&) { box(parent, Rect(70, 10, 5, 5), white); }, { grey, red, blue, green },
          { grey, red, blue, green, white } },
        { "the children reordered", [](const UIWidgetPtr& parent, const UIWidgetPtr& later) { parent->moveChildToIndex(later, 1); },
          { grey, red, blue, green }, { grey, blue, red, green } },
        { "a later sibling moved to another widget",
          [](const UIWidgetPtr&, const UIWidgetPtr& later) { make()->addChild(later); }, { grey, red, blue, green }, { grey, red, green } },
        { "every child destroyed", [](const UIWidgetPtr& parent, const UIWidgetPtr&) { parent->destroyChildren(); }, { grey, red }, { grey } },
    };
    const auto colorsOf = [](const std::vector<Quad>& quads) {
        std::vector<uint32_t> colors;
        for (const Quad& quad : quads)
            colors.push_back(quad.color.rgba());
        return colors;
    };
    const auto rgba = [](const std::vector<Color>& colors) {
        std::vector<uint32_t> values;
        for (const Color& color : colors)
            values.push_back(color.rgba());
        return values;
    };
    for (const DrawPoolType pool : { DrawPoolType::LIGHT, DrawPoolType::FOREGROUND }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const UIWidgetPtr root = box(nullptr, Rect(0, 0, 100, 100), grey);
            const auto changing = std::make_shared<TreeChangingWidget>();
            s_made.push_back(changing);
            root->addChild(changing);
            changing->setRect(Rect(10, 10, 10, 10));
            changing->setBackgroundColor(red);
            // Held by the tree alone, so that one taken out of it during the
            // frame lives on only if the frame holds it.
            std::weak_ptr<UIWidget> later;
            {
                const auto sibling = std::make_shared<UIWidget>();
                root->addChild(sibling);
                sibling->setRect(Rect(30, 10, 10, 10));
                sibling->setBackgroundColor(blue);
                later = sibling;
            }
            box(root, Rect(50, 10, 10, 10), green);
            changing->change = [&] { c.change(root, later.lock()); };

            const auto frame = [&] { return colorsOf(record([&] { root->draw(root->getRect(), DrawPoolType::FOREGROUND); }, pool)); };
            EXPECT_EQ(frame(), rgba(c.during));
            EXPECT_EQ(frame(), rgba(c.after));
            root->destroy();
        }
    }
}

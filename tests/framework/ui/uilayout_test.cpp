#include <vector>

#include <gmock/gmock.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uigridlayout.h>
#include <framework/ui/uihorizontallayout.h>
#include <framework/ui/uiverticallayout.h>

#include "uitestsupport.h"

using ::testing::HasSubstr;

namespace
{
    Rect edges(int left, int top, int right, int bottom) { return Rect::fromEdges(left, top, right, bottom); }
}

TEST_F(UITest, ABurstOfRectChangesGivesOneOfEachGeometryEvent)
{
    const auto widget = make("w");
    widget->setRect(Rect(0, 0, 10, 20));
    poll();
    expose("w", widget);
    run("log = {}\n"
        "local function r(t) return t.x .. ',' .. t.y .. ',' .. t.width .. 'x' .. t.height end\n"
        "w.onWidthChange = function(self, new, old) log[#log + 1] = 'width ' .. new .. '<' .. old end\n"
        "w.onHeightChange = function(self, new, old) log[#log + 1] = 'height ' .. new .. '<' .. old end\n"
        "w.onResize = function(self, old, new) log[#log + 1] = 'resize ' .. r(old) .. '>' .. r(new) end\n"
        "w.onGeometryChange = function(self, new, old) log[#log + 1] = 'geometry ' .. r(new) .. '<' .. r(old) end");

    EXPECT_TRUE(widget->setRect(Rect(5, 5, 30, 40)));
    EXPECT_TRUE(widget->setRect(Rect(6, 5, 50, 40)));
    EXPECT_FALSE(widget->setRect(Rect(6, 5, 50, 40)));
    poll();
    EXPECT_EQ(eval("return table.concat(log, ' | ')"), "width 50<10 | height 40<20 | resize 0,0,10x20>6,5,50x40 | geometry 6,5,50x40<0,0,10x20");

    run("log = {}");
    widget->setRect(Rect(1, 1, 5, 5));
    widget->setRect(Rect(6, 5, 50, 40));
    poll();
    EXPECT_EQ(eval("return #log"), "0");
}

TEST_F(UITest, SizeLimitsClampEveryRectangle)
{
    const struct
    {
        Size min;
        Size max;
        Rect requested;
        Rect stored;
    } cases[] = {
        { { -1, -1 }, { -1, -1 }, Rect(3, 4, -5, 7), Rect(3, 4, -5, 7) },
        { { 10, -1 }, { -1, -1 }, Rect(0, 0, 5, 5), Rect(0, 0, 10, 5) },
        { { 10, -1 }, { 8, -1 }, Rect(0, 0, 5, 5), Rect(0, 0, 8, 5) },
        { { -1, -1 }, { 20, 30 }, Rect(2, 3, 50, 50), Rect(2, 3, 20, 30) },
        { { -1, 2 }, { -1, -1 }, Rect(1, 1, -4, -4), Rect(1, 1, 0, 2) },
    };
    for (const auto& c : cases) {
        const auto widget = make();
        widget->setMinSize(c.min);
        widget->setMaxSize(c.max);
        widget->setRect(c.requested);
        EXPECT_EQ(widget->getRect(), c.stored) << c.min << " " << c.max << " " << c.requested;
    }
    // A new limit applies to the rectangle already there.
    const auto widget = make();
    widget->setRect(Rect(0, 0, 50, 50));
    widget->setMaxWidth(30);
    EXPECT_EQ(widget->getWidth(), 30);
}

TEST_F(UITest, BindRectToParentMovesTheRectangleInsideThePaddingRectangle)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    const auto child = make("child", parent);
    child->setRect(Rect(90, 90, 50, 50));
    child->bindRectToParent();
    EXPECT_EQ(child->getRect(), Rect(50, 50, 50, 50));

    child->setRect(Rect(-10, -20, 150, 30));
    child->bindRectToParent();
    EXPECT_EQ(child->getRect(), Rect(0, 0, 150, 30));

    // An unanchored child follows its parent's resize.
    child->setRect(Rect(60, 60, 30, 30));
    parent->setRect(Rect(0, 0, 50, 50));
    poll();
    EXPECT_EQ(child->getRect(), Rect(20, 20, 30, 30));
}

TEST_F(UITest, AnchorsPlaceChildrenFromTheirParentAndSiblings)
{
    const auto parent = make("parent");
    parent->setRect(Rect(10, 20, 200, 100));
    parent->setPaddingLeft(5);
    parent->setPaddingRight(5);
    const auto a = make("a", parent);
    const auto b = make("b", parent);
    a->setRect(Rect(0, 0, 5, 10));
    b->setRect(Rect(0, 0, 4, 10));

    // Fill with margins, whatever the order the anchors came in.
    a->setMarginLeft(3);
    a->setMarginRight(2);
    a->addAnchor(Fw::AnchorRight, "parent", Fw::AnchorRight);
    a->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(a->getRect().left(), 15 + 3);
    EXPECT_EQ(a->getRect().right(), 204 - 2);
    a->setMarginLeft(0);
    a->setMarginRight(0);
    a->breakAnchors();

    // Centring: odd width 5 on a point 100 starts at 98, even width 4 at 99.
    a->setRect(Rect(0, 0, 5, 10));
    parent->setRect(Rect(0, 0, 201, 100));
    parent->setPaddingLeft(0);
    parent->setPaddingRight(0);
    a->addAnchor(Fw::AnchorHorizontalCenter, "parent", Fw::AnchorHorizontalCenter);
    b->addAnchor(Fw::AnchorHorizontalCenter, "parent", Fw::AnchorHorizontalCenter);
    EXPECT_EQ(a->getRect().left(), 98);
    EXPECT_EQ(b->getRect().left(), 99);

    // prev/next at the ends keep the edge; prev.right overlaps the last column.
    a->breakAnchors();
    b->breakAnchors();
    a->setRect(Rect(7, 0, 5, 10));
    a->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
    b->addAnchor(Fw::AnchorTop, "next", Fw::AnchorBottom);
    b->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
    EXPECT_EQ(a->getRect().left(), 7);
    EXPECT_EQ(b->getRect().left(), a->getRect().right());
    EXPECT_EQ(b->getRect().top(), 0);
    EXPECT_EQ(b->getAnchors(), (std::vector<Fw::AnchorEdge>{ Fw::AnchorTop, Fw::AnchorLeft }));
    EXPECT_EQ(b->getAnchorType(Fw::AnchorLeft), Fw::AnchorRight);
    EXPECT_EQ(b->getAnchorType(Fw::AnchorBottom), Fw::AnchorNone);

    // Re-adding the same anchor does not update; changing it does.
    expose("parent", parent);
    run("updates = 0 parent.onLayoutUpdate = function() updates = updates + 1 end");
    b->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
    EXPECT_EQ(eval("return tostring(updates)"), "0");
    b->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(eval("return tostring(updates)"), "1");

    // Removing an anchor keeps it inert; removing one never set creates nothing.
    b->removeAnchor(Fw::AnchorLeft);
    b->removeAnchor(Fw::AnchorRight);
    EXPECT_EQ(b->getAnchors().size(), 2u);
    EXPECT_EQ(b->getAnchorType(Fw::AnchorLeft), Fw::AnchorNone);
}

TEST_F(UITest, AChildTiedToALaterSiblingIsPlacedAfterIt)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    const auto first = make("first", parent);
    const auto second = make("second", parent);
    first->setRect(Rect(0, 0, 10, 10));
    second->setRect(Rect(0, 0, 10, 10));
    first->addAnchor(Fw::AnchorTop, "second", Fw::AnchorBottom);
    second->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    second->setMarginTop(30);
    EXPECT_EQ(second->getRect().top(), 30);
    EXPECT_EQ(first->getRect().top(), 39);
}

TEST_F(UITest, AnchorCyclesEndWithOneErrorLinePerPass)
{
    for (const int size : { 2, 3 }) {
        const auto parent = make("parent");
        parent->setRect(Rect(0, 0, 100, 100));
        std::vector<UIWidgetPtr> ring;
        for (int i = 0; i < size; ++i) {
            ring.push_back(make("r" + std::to_string(i), parent));
            ring.back()->setRect(Rect(0, 0, 10, 10));
        }
        // An anchored first child outside the ring, tied into it.
        const auto outside = make("outside", parent);
        parent->getLayout()->disableUpdates();
        outside->addAnchor(Fw::AnchorTop, "r0", Fw::AnchorBottom);
        for (int i = 0; i < size; ++i)
            ring[static_cast<size_t>(i)]->addAnchor(Fw::AnchorLeft, "r" + std::to_string((i + 1) % size), Fw::AnchorRight);
        parent->lowerChild(outside);
        parent->getLayout()->enableUpdates();

        LogCapture log;
        parent->getLayout()->update();
        EXPECT_EQ(log.count("is recursively anchored to itself, please fix this"), 1) << size << "-widget cycle";
        EXPECT_THAT(log.text(), HasSubstr("of parent widget 'parent'"));
        parent->destroy();
    }
}

// Ties with no fixed point move their widgets on every pass, and each move asks
// for another pass: the poll has to return all the same.
TEST_F(UITest, TiesWithoutAFixedPointLetThePollReturn)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    const auto self = make("self", parent);
    const auto r0 = make("r0", parent);
    const auto r1 = make("r1", parent);
    for (const auto& w : { self, r0, r1 })
        w->setRect(Rect(0, 0, 10, 10));

    {
        LogCapture log;
        self->addAnchor(Fw::AnchorLeft, "self", Fw::AnchorRight);
        poll();
        EXPECT_EQ(self->getRect(), Rect(0, 0, 10, 10)) << "a widget tied to itself stays where it is";
        EXPECT_GE(log.count("Child 'self' of parent widget 'parent' is anchored to itself, please fix this"), 1u);
    }
    {
        LogCapture log;
        r0->addAnchor(Fw::AnchorLeft, "r1", Fw::AnchorRight);
        r1->addAnchor(Fw::AnchorLeft, "r0", Fw::AnchorRight);
        poll();
        EXPECT_EQ(log.count("The layout of widget 'parent' does not settle: its children keep moving each pass"), 1u);
    }
    // A later poll still places on request, and reports nothing new.
    LogCapture log;
    const Rect before = r0->getRect();
    parent->getLayout()->updateLater();
    poll();
    EXPECT_NE(r0->getRect(), before);
    EXPECT_EQ(log.count("does not settle"), 0u);
    parent->destroy();
}

// A child added to an anchor layout places only what it can move: the
// sibling that looked for its id before it came, and the one whose "prev"
// it now is.
TEST_F(UITest, ANewChildPlacesTheSiblingsTiedToIt)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    const auto waiting = make("waiting", parent);
    waiting->setRect(Rect(0, 50, 10, 10));
    waiting->addAnchor(Fw::AnchorLeft, "late", Fw::AnchorRight);
    const auto follower = make("follower", parent);
    follower->setRect(Rect(0, 70, 10, 10));
    follower->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
    poll();
    ASSERT_EQ(waiting->getRect().left(), 0) << "nothing to tie to yet";

    // Placed before they join, so that only their arrival can move the others.
    const auto late = make("late");
    late->setRect(Rect(30, 0, 10, 10));
    parent->addChild(late);
    EXPECT_EQ(waiting->getRect().left(), 39);
    const auto between = make("between");
    between->setRect(Rect(60, 0, 10, 10));
    parent->insertChild(follower->getChildIndex(), between);
    EXPECT_EQ(follower->getRect().left(), 69);
    parent->destroy();
}

// A script builds and changes a window between two polls: each change is
// seen by the next placement, not only by the pass at the next poll.
TEST_F(UITest, ChangesBetweenPollsMoveWhatDependsOnThemAtTheNextPlacement)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 200, 100));
    poll();
    const auto build = [&](const std::string& id, const std::string& hook, Fw::AnchorEdge hookedEdge) {
        const auto child = make({}, parent);
        child->setId(id);
        child->setSize(Size(10, 10));
        child->addAnchor(Fw::AnchorLeft, hook, hookedEdge);
        child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
        return child;
    };
    const auto a = build("a", "parent", Fw::AnchorLeft);
    const auto b = build("b", "a", Fw::AnchorRight);
    const auto waiting = build("waiting", "target", Fw::AnchorRight);
    const auto c = build("c", "prev", Fw::AnchorRight);
    const auto d = build("d", "prev", Fw::AnchorRight);
    const auto e = build("e", "parent", Fw::AnchorHorizontalCenter);
    EXPECT_EQ(b->getRect().left(), 9);
    EXPECT_EQ(d->getRect().left(), c->getRect().right());
    EXPECT_EQ(e->getRect().left(), 99);
    // The script goes on tying another child: that placement follows up.
    const auto other = make("other", parent);
    other->setSize(Size(10, 10));
    const Fw::AnchorEdge edges[] = { Fw::AnchorLeft, Fw::AnchorHorizontalCenter, Fw::AnchorRight };
    size_t tie = 0;
    const auto buildOn = [&] { other->addAnchor(Fw::AnchorLeft, "parent", edges[tie++ % 3]); };

    a->setSize(Size(30, 10));
    buildOn();
    EXPECT_EQ(b->getRect().left(), 29) << "a sibling tied to a resized one";

    e->setId("target");
    buildOn();
    EXPECT_EQ(waiting->getRect().left(), 108) << "a sibling that looked for the new id";

    e->setId("a");
    buildOn();
    EXPECT_EQ(b->getRect().left(), 108) << "a sibling of the id's previous holder";

    // A margin places at once.
    const int left = c->getRect().left();
    c->setMarginLeft(7);
    EXPECT_EQ(c->getRect().left(), left + 7);
    EXPECT_EQ(d->getRect().left(), c->getRect().right()) << "the sibling tied to the one whose margin changed";

    const auto rects = [&] { return std::vector<Rect>{ a->getRect(), b->getRect(), waiting->getRect(), c->getRect(), d->getRect(), e->getRect() }; };
    const std::vector<Rect> placed = rects();
    parent->getLayout()->update();
    EXPECT_EQ(rects(), placed) << "a whole pass finds nothing left to move";
    parent->destroy();
}

TEST_F(UITest, AnchorsNeedAnAnchorLayoutInTheParent)
{
    const auto parent = make("parent");
    parent->setLayout(std::make_shared<UIVerticalLayout>(parent));
    const auto child = make("child", parent);
    LogCapture log;
    child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    child->breakAnchors();
    EXPECT_EQ(log.count("cannot add anchors to widget 'child': the parent doesn't use anchors layout"), 1);
    EXPECT_FALSE(child->hasAnchoredLayout());
    EXPECT_THROW(parent->setLayout(nullptr), stdext::exception);
}

TEST_F(UITest, LayoutUpdatesAreGuardedDeferredAndSuspendable)
{
    const auto parent = make("parent");
    const auto layout = std::make_shared<UIAnchorLayout>(parent);
    parent->setLayout(layout);
    expose("parent", parent);
    run("updates = 0 parent.onLayoutUpdate = function() updates = updates + 1 end");

    layout->update();
    EXPECT_EQ(eval("return tostring(updates)"), "1");
    layout->updateLater();
    layout->updateLater();
    layout->updateLater();
    poll();
    EXPECT_EQ(eval("return tostring(updates)"), "2");

    layout->disableUpdates();
    layout->disableUpdates();
    layout->enableUpdates();
    layout->update();
    layout->updateLater();
    EXPECT_TRUE(layout->isUpdateDisabled());
    layout->enableUpdates();
    poll();
    EXPECT_EQ(eval("return tostring(updates)"), "2");
    layout->enableUpdates();
    EXPECT_FALSE(layout->isUpdateDisabled());

    // A request from inside an update becomes one deferred update.
    run("parent.onLayoutUpdate = function(self) updates = updates + 1 if updates == 3 then self:getLayout():update() end end");
    layout->update();
    EXPECT_EQ(eval("return tostring(updates)"), "3");
    poll();
    EXPECT_EQ(eval("return tostring(updates)"), "4");
}

// Sizes tried on a parent while its layout is held do not place its children:
// the pass is owed, and one pass pays it, the next update's or else one at
// the end of the current events.
TEST_F(UITest, AHeldLayoutOwesOnePassForItsUpdates)
{
    const auto parent = make("parent");
    const auto layout = std::make_shared<UIAnchorLayout>(parent);
    parent->setLayout(layout);
    parent->setRect(Rect(0, 0, 100, 100));
    const auto child = make("child", parent);
    child->setSize(Size(10, 10));
    child->addAnchor(Fw::AnchorRight, "parent", Fw::AnchorRight);
    child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    poll();
    ASSERT_EQ(child->getRect(), Rect(90, 0, 10, 10));
    expose("parent", parent);
    run("updates = 0 parent.onLayoutUpdate = function() updates = updates + 1 end");

    layout->holdUpdates();
    parent->setRect(Rect(0, 0, 60, 100));
    parent->setRect(Rect(0, 0, 50, 100));
    layout->update();
    layout->releaseUpdates();
    EXPECT_EQ(child->getRect(), Rect(90, 0, 10, 10));
    EXPECT_EQ(eval("return tostring(updates)"), "0");
    parent->setRect(Rect(0, 0, 40, 100));
    EXPECT_EQ(child->getRect(), Rect(30, 0, 10, 10));
    EXPECT_EQ(eval("return tostring(updates)"), "1");
    // A pass that moved a child asks for one more, which finds nothing; the
    // owed one was paid.
    poll();
    EXPECT_EQ(eval("return tostring(updates)"), "2");

    // Nothing else updates it: the end of the events does, once.
    layout->holdUpdates();
    parent->setRect(Rect(0, 0, 70, 100));
    parent->setRect(Rect(0, 0, 80, 100));
    layout->releaseUpdates();
    EXPECT_EQ(child->getRect(), Rect(30, 0, 10, 10));
    EXPECT_EQ(eval("return tostring(updates)"), "2");
    poll();
    EXPECT_EQ(child->getRect(), Rect(70, 0, 10, 10));
    EXPECT_EQ(eval("return tostring(updates)"), "4");
}

TEST_F(UITest, QueriesFollowOrderPhantomVisibilityAndClipping)
{
    const auto root = make("root");
    root->setRect(Rect(0, 0, 100, 100));
    const auto low = make("low", root);
    const auto high = make("high", root);
    const auto hidden = make("hidden", root);
    low->setRect(Rect(0, 0, 50, 50));
    high->setRect(Rect(10, 10, 50, 50));
    hidden->setRect(Rect(0, 0, 100, 100));
    hidden->setVisible(false);
    const auto inner = make("inner", high);
    inner->setRect(Rect(20, 20, 10, 10));
    const auto outside = make("outside", high);
    outside->setRect(Rect(80, 80, 10, 10));

    EXPECT_EQ(root->getChildByPos(Point(15, 15)), high);
    EXPECT_EQ(root->getChildByPos(Point(5, 5)), low);
    EXPECT_EQ(root->getChildByPos(Point(200, 5)), nullptr);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(25, 25), false), inner);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(85, 85), false), outside);
    high->setClipping(true);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(85, 85), false), nullptr);
    high->setClipping(false);

    // A phantom child is skipped unless wanted, but a descendant of it is still found.
    high->setPhantom(true);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(15, 15), false), low);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(15, 15), true), high);
    EXPECT_EQ(root->recursiveGetChildByPos(Point(25, 25), false), inner);
    EXPECT_EQ(root->getChildByPos(Point(15, 15)), high);
    high->setPhantom(false);

    const UIWidgetList all = root->recursiveGetChildrenByPos(Point(25, 25));
    EXPECT_EQ(all, (UIWidgetList{ inner, high, low }));
    EXPECT_EQ(root->recursiveGetChildren(), (UIWidgetList{ low, inner, outside, high, hidden }));

    // Indices, ids and the walk backwards up the tree.
    EXPECT_EQ(root->getChildByIndex(0), nullptr);
    EXPECT_EQ(root->getChildByIndex(-1), hidden);
    EXPECT_EQ(root->getChildByIndex(-3), low);
    EXPECT_EQ(root->getChildByIndex(4), nullptr);
    EXPECT_EQ(root->recursiveGetChildById("outside"), outside);
    EXPECT_EQ(inner->backwardsGetWidgetById("low"), low);
    EXPECT_EQ(low->backwardsGetWidgetById("inner"), nullptr);
    EXPECT_EQ(inner->getRootParent(), root);

    // States: top-most first; descendants before their ancestor.
    EXPECT_EQ(root->getChildByState(Fw::HiddenState), hidden);
    EXPECT_EQ(root->recursiveGetChildByState(Fw::HiddenState, false), hidden);
    hidden->setVisible(true);
    inner->setVisible(false);
    high->setVisible(false);
    EXPECT_EQ(root->recursiveGetChildrenByState(Fw::HiddenState), (UIWidgetList{ outside, inner, high }));

    // Nearest by centre, the earlier child on equal distances.
    high->setVisible(true);
    const auto twin = make("twin", root);
    twin->setRect(low->getRect());
    hidden->setVisible(false);
    EXPECT_EQ(root->getNearestChild(Point(24, 24)), low);
}

TEST_F(UITest, QueriesByStyleNameAndTheChildrenRectangle)
{
    const auto root = make("root");
    root->setRect(Rect(0, 0, 100, 80));
    root->setPaddingTop(10);
    EXPECT_EQ(root->getChildrenRect(), edges(0, 10, 99, 79));

    auto style = QVMLNode::create("Button", true);
    style->addChild(QVMLNode::create("x", "1"));
    const auto a = make("a", root);
    const auto b = make("b", a);
    a->setStyleFromNode(style->clone());
    b->setStyleFromNode(style->clone());
    a->setRect(Rect(5, 15, 10, 10));
    a->setMarginLeft(2);
    EXPECT_EQ(root->recursiveGetChildrenByStyleName("Button"), (UIWidgetList{ a, b }));
    EXPECT_EQ(root->getChildByStyleName("Button"), a);
    EXPECT_EQ(root->getChildrenRect(), edges(3, 15, 102, 84));
}

TEST_F(UITest, BoxLayoutsStackVisibleChildren)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 10, 101, 90));
    const auto layout = std::make_shared<UIVerticalLayout>(parent);
    parent->setLayout(layout);
    const auto a = make("a", parent);
    const auto hidden = make("hidden", parent);
    const auto b = make("b", parent);
    a->setRect(Rect(0, 0, 10, 20));
    hidden->setRect(Rect(0, 0, 10, 50));
    hidden->setVisible(false);
    b->setRect(Rect(0, 0, 10, 30));
    layout->setSpacing(5);
    EXPECT_EQ(a->getRect(), Rect(0, 10, 101, 20));
    EXPECT_EQ(b->getRect(), Rect(0, 35, 101, 30));

    layout->setFitChildren(true);
    poll();
    EXPECT_EQ(parent->getHeight(), 55);

    // Fixed size: centred, or on the left edge with the left alignment.
    b->setFixedSize(true);
    b->setRect(Rect(0, 0, 30, 30));
    layout->update();
    EXPECT_EQ(b->getX(), 35);
    b->setTextAlign(Fw::AlignLeft);
    layout->update();
    EXPECT_EQ(b->getX(), 0);

    // Aligned to the bottom: the first placed child ends one above the padding edge.
    layout->setFitChildren(false);
    parent->setRect(Rect(0, 0, 101, 100));
    a->setRect(Rect(0, 0, 10, 20));
    b->setRect(Rect(0, 0, 10, 20));
    layout->setSpacing(0);
    layout->setAlignBottom(true);
    EXPECT_EQ(b->getRect().top(), 79);
    EXPECT_EQ(a->getRect().top(), 59);

    // Scrolled by a virtual offset.
    layout->setAlignBottom(false);
    parent->setVirtualOffset(Point(0, 40));
    EXPECT_EQ(a->getY(), -40);

    // Spacing is kept in 8 bits: clamped, not wrapped.
    layout->setSpacing(300);
    EXPECT_EQ(layout->getSpacing(), 127);
    layout->setSpacing(-300);
    EXPECT_EQ(layout->getSpacing(), -128);
}

TEST_F(UITest, HorizontalLayoutStretchesAcrossByHalfTheMargins)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 50));
    const auto layout = std::make_shared<UIHorizontalLayout>(parent);
    parent->setLayout(layout);
    const auto a = make("a", parent);
    a->setRect(Rect(0, 0, 20, 10));
    a->setMarginTop(10);
    EXPECT_EQ(a->getRect(), Rect(0, 5, 20, 40));

    const auto b = make("b", parent);
    b->setRect(Rect(0, 0, 30, 10));
    b->setFixedSize(true);
    b->setTextAlign(Fw::AlignBottom);
    layout->setSpacing(2);
    EXPECT_EQ(b->getRect(), Rect(22, 39, 30, 10));

    layout->setFitChildren(true);
    poll();
    EXPECT_EQ(parent->getWidth(), 52);
}

TEST_F(UITest, BoxLayoutsTakeSpacingAndOnlyTheirOwnEndAlignmentFromStyle)
{
    struct Case
    {
        bool horizontal;
        const char* tag;
        bool toEnd;
    };
    const std::vector<Case> cases = {
        { true, "align-right", true }, { true, "align-bottom", false }, { false, "align-bottom", true }, { false, "align-right", false },
    };
    for (const Case& c : cases) {
        const auto parent = make("parent");
        parent->setRect(Rect(0, 0, 100, 100));
        const UIBoxLayoutPtr layout = c.horizontal ? UIBoxLayoutPtr(std::make_shared<UIHorizontalLayout>(parent))
                                                   : UIBoxLayoutPtr(std::make_shared<UIVerticalLayout>(parent));
        parent->setLayout(layout);
        const auto a = make("a", parent);
        const auto b = make("b", parent);
        a->setRect(Rect(0, 0, 10, 10));
        b->setRect(Rect(0, 0, 10, 10));
        auto style = QVMLNode::create("Layout", true);
        style->addChild(QVMLNode::create("spacing", "4"));
        style->addChild(QVMLNode::create(c.tag, "true"));
        layout->applyStyle(style);

        // From the far end the last child comes first, one pixel inside the padding edge.
        const auto along = [&](const UIWidgetPtr& w) { return c.horizontal ? w->getX() : w->getY(); };
        EXPECT_EQ(along(a), c.toEnd ? 75 : 0) << c.tag << (c.horizontal ? " in a row" : " in a column");
        EXPECT_EQ(along(b), c.toEnd ? 89 : 14) << c.tag << (c.horizontal ? " in a row" : " in a column");
        parent->destroy();
    }
}

TEST_F(UITest, GridLayoutPlacesCellsRowByRow)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 200));
    const auto layout = std::make_shared<UIGridLayout>(parent);
    parent->setLayout(layout);
    std::vector<UIWidgetPtr> children;
    for (int i = 0; i < 7; ++i)
        children.push_back(make("c" + std::to_string(i), parent));

    layout->setCellSize(Size(30, 20));
    layout->setCellSpacing(5);
    layout->setFlow(true);
    EXPECT_EQ(layout->getNumColumns(), 3);
    EXPECT_EQ(layout->getNumLines(), 3);
    EXPECT_EQ(children[4]->getRect(), Rect(35, 25, 30, 20));

    layout->setAutoSpacing(true);
    EXPECT_EQ(children[4]->getRect(), Rect(35, 25, 30, 20));

    // Hidden children take no cell; margins shrink the cell.
    children[1]->setVisible(false);
    children[2]->setMarginLeft(2);
    children[2]->setMarginTop(2);
    children[2]->setMarginRight(2);
    children[2]->setMarginBottom(2);
    layout->update();
    EXPECT_EQ(children[2]->getRect(), Rect(37, 2, 26, 16));
    children[1]->setVisible(true);

    // A line limit leaves the rest where they were.
    layout->setFlow(false);
    layout->setAutoSpacing(false);
    layout->setNumColumns(2);
    layout->setNumLines(2);
    children[6]->setRect(Rect(1, 2, 3, 4));
    layout->update();
    EXPECT_EQ(children[3]->getRect(), Rect(35, 25, 30, 20));
    EXPECT_EQ(children[6]->getRect(), Rect(1, 2, 3, 4));

    // Fit children: 5 visible, 2 columns, cell height 20, spacing 4.
    layout->setNumLines(0);
    layout->setCellSpacing(4);
    children[5]->setVisible(false);
    children[6]->setVisible(false);
    layout->setFitChildren(true);
    poll();
    EXPECT_EQ(parent->getHeight(), 68);

    // Stored in 8 bits: clamped. Flow columns beyond 255 clamp too.
    layout->setNumColumns(1000);
    EXPECT_EQ(layout->getNumColumns(), 255);
    layout->setCellSpacing(-4);
    EXPECT_EQ(layout->getCellSpacing(), 0);
    parent->setRect(Rect(0, 0, 5000, 100));
    layout->setCellSize(Size(1, 1));
    layout->setFlow(true);
    EXPECT_EQ(layout->getNumColumns(), 255);
}

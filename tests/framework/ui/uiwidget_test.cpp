#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include <framework/core/dispatcherhooks.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uianchorlayout.h>

#include "uitestsupport.h"

using ::testing::HasSubstr;

namespace
{
    int64_t fakeMillis = 0;
    int64_t readFakeMillis() { return fakeMillis; }

    QVMLNodePtr property(const std::string& tag, const std::string& value)
    {
        auto node = QVMLNode::create(tag, true);
        node->setValue(value);
        return node;
    }

    // A property's text in a node, empty when the node does not have it.
    std::string valueOf(const QVMLNodePtr& node, const std::string& tag)
    {
        const QVMLNodePtr child = node->get(tag);
        return child ? child->rawValue() : std::string();
    }

    QVMLNodePtr block(const std::string& tag, std::initializer_list<QVMLNodePtr> children)
    {
        auto node = QVMLNode::create(tag, true);
        for (const auto& child : children)
            node->addChild(child);
        return node;
    }
}

TEST_F(UITest, WidgetsAreNumberedInCreationOrderWhateverTheirUse)
{
    const auto first = make();
    const auto second = make();
    ASSERT_TRUE(first->getId().starts_with("widget"));
    const int n = std::stoi(first->getId().substr(6));
    EXPECT_EQ(second->getId(), "widget" + std::to_string(n + 1));
    // Numbered ids are not explicit: a parent gets no Lua field for them.
    const auto parent = make("parent");
    parent->addChild(first);
    expose("parent", parent);
    EXPECT_EQ(eval("return tostring(parent." + first->getId() + ")"), "nil");
}

TEST_F(UITest, SourceNamesTheFirstScriptFrameOutsideTheSharedLibraries)
{
    // No tail calls: they leave no stack level behind.
    g_lua.runBuffer("function libMake() local w = UIWidget.create() return w end\n"
                    "function libOuter() local w = libMake() return w end",
                    "@modules/corelib/ui/widgets.lua");
    g_lua.runBuffer("function fromModule()\n  local w = libOuter()\n  return w\nend\n"
                    "function direct()\n  local w = libMake()\n  return w\nend",
                    "@modules/game_inventory/inventory.lua");
    EXPECT_EQ(eval("return fromModule():getSource()"), "modules/game_inventory/inventory.lua:2");
    EXPECT_EQ(eval("return direct():getSource()"), "modules/game_inventory/inventory.lua:6");
    // Created from native code, with no script running.
    EXPECT_EQ(make()->getSource(), ":0");
}

TEST_F(UITest, DestroyRemovesFromTheParentFirstAndDestroysTheSubtree)
{
    const auto root = make("root");
    const auto child = make("child", root);
    const auto grandchild = make("grandchild", child);
    expose("child", child);
    expose("grandchild", grandchild);
    run("order = {}\n"
        "child.onDestroy = function(self) order[#order + 1] = self:getId() .. ':' .. tostring(self:getParent()) end\n"
        "grandchild.onDestroy = function(self) order[#order + 1] = self:getId() end");

    child->destroy();
    EXPECT_EQ(eval("return table.concat(order, ',')"), "grandchild,child:nil");
    EXPECT_FALSE(root->hasChild(child));
    EXPECT_EQ(root->getChildCount(), 0);
    EXPECT_TRUE(grandchild->isDestroyed());
    EXPECT_EQ(child->getChildCount(), 0);

    LogCapture log;
    child->destroy();
    EXPECT_THAT(log.text(), HasSubstr("Attempt to destroy widget 'child' ("));
    EXPECT_THAT(log.text(), HasSubstr(") two times"));
    // The field table went with the first destruction: no handler runs again.
    EXPECT_EQ(eval("return #order"), "2");
}

TEST_F(UITest, AVeryDeepTreeIsBuiltSearchedAndDestroyedWithoutExhaustingTheStack)
{
    const auto top = make("top");
    UIWidgetPtr deepest = top;
    for (int i = 0; i < 5000; ++i) {
        const auto next = make();
        next->setRect(Rect(0, 0, 10, 10));
        deepest->addChild(next);
        deepest = next;
    }
    deepest->setId("bottom");
    EXPECT_EQ(top->recursiveGetChildById("bottom"), deepest);
    EXPECT_EQ(top->recursiveGetChildByPos(Point(5, 5), false), deepest);
    EXPECT_EQ(top->recursiveGetChildren().size(), 5000u);
    EXPECT_EQ(top->recursiveGetChildrenByPos(Point(5, 5)).front(), deepest);
    deepest->focusChain(Fw::FocusByMouse);
    EXPECT_TRUE(top->getChildren().front()->isFocused());
    top->setEnabled(false);
    top->setVisible(false);
    EXPECT_TRUE(deepest->isDisabled());
    EXPECT_TRUE(deepest->isHidden());
    top->destroy();
    EXPECT_TRUE(deepest->isDestroyed());
    EXPECT_EQ(deepest->getParent(), nullptr);
    poll();
}

TEST_F(UITest, SetIdMovesTheParentsLuaFieldAndIdEntry)
{
    const auto parent = make("parent");
    const auto child = make("ok", parent);
    expose("parent", parent);
    expose("child", child);
    EXPECT_EQ(eval("return tostring(parent.ok == child)"), "true");

    run("ids = {} child.onIdChange = function(self, id) ids[#ids + 1] = id end");
    child->setId("renamed");
    child->setId("renamed");
    EXPECT_EQ(eval("return tostring(parent.ok) .. ' ' .. tostring(parent.renamed == child)"), "nil true");
    EXPECT_EQ(parent->getChildById("renamed"), child);
    EXPECT_EQ(parent->getChildById("ok"), nullptr);
    EXPECT_EQ(eval("return table.concat(ids, ',')"), "renamed");

    parent->removeChild(child);
    EXPECT_EQ(eval("return tostring(parent.renamed)"), "nil");
}

TEST_F(UITest, RemovingOneOfTwoChildrenWithTheSameIdKeepsTheOtherFindable)
{
    const auto parent = make("parent");
    const auto first = make("same", parent);
    const auto second = make("same", parent);
    EXPECT_EQ(parent->getChildById("same"), second);
    parent->removeChild(second);
    EXPECT_EQ(parent->getChildById("same"), first);
    // Renaming the one the index points at hands the old id back to the other.
    const auto third = make("same", parent);
    third->setId("other");
    EXPECT_EQ(parent->getChildById("same"), first);
    parent->removeChild(first);
    EXPECT_EQ(parent->getChildById("same"), nullptr);
}

TEST_F(UITest, AnIdTakenAndGivenBackByRenamesFindsWhoStillHoldsIt)
{
    const auto parent = make("parent");
    const auto a = make("a", parent);
    const auto b = make("b", parent);
    const auto c = make("c", parent);
    b->setId("a");
    EXPECT_EQ(parent->getChildById("a"), b) << "the last to take an id answers to it";
    EXPECT_EQ(parent->getChildById("b"), nullptr);
    c->setId("a");
    b->setId("b");
    EXPECT_EQ(parent->getChildById("a"), c);
    c->setId("c");
    EXPECT_EQ(parent->getChildById("a"), a) << "the one left with the id answers again";
    a->setId("z");
    EXPECT_EQ(parent->getChildById("a"), nullptr);
    parent->removeChild(b);
    c->setId("b");
    EXPECT_EQ(parent->getChildById("b"), c);
    EXPECT_EQ(parent->getChildById("c"), nullptr);
    parent->removeChild(c);
    EXPECT_EQ(parent->getChildById("b"), nullptr);
    EXPECT_EQ(parent->getChildById("z"), a);
}

TEST_F(UITest, FocusMovesFollowDirectionRotationAndEligibility)
{
    struct Case
    {
        int focused;  // 0: none
        bool next;
        bool rotate;
        int expected;  // 0: focus unchanged
    };
    // Children 1..5; 2 is not focusable and 4 is hidden.
    const std::vector<Case> cases = {
        { 0, true, false, 1 }, { 0, true, true, 1 }, { 1, true, false, 3 }, { 3, true, false, 5 },
        { 5, true, false, 0 }, { 5, true, true, 1 }, { 0, false, false, 5 }, { 0, false, true, 5 },
        { 5, false, false, 3 }, { 1, false, false, 0 }, { 1, false, true, 5 }, { 3, false, true, 1 },
    };
    for (const Case& c : cases) {
        const auto parent = make("parent");
        parent->setAutoFocusPolicy(Fw::AutoFocusNone);
        std::vector<UIWidgetPtr> children;
        for (int i = 1; i <= 5; ++i)
            children.push_back(make("c" + std::to_string(i), parent));
        children[1]->setFocusable(false);
        children[3]->setVisible(false);
        parent->focusChild(c.focused ? children[static_cast<size_t>(c.focused - 1)] : nullptr, Fw::FocusByCode);
        const UIWidgetPtr before = parent->getFocusedChild();

        if (c.next)
            parent->focusNextChild(Fw::FocusByKeyboard, c.rotate);
        else
            parent->focusPreviousChild(Fw::FocusByKeyboard, c.rotate);

        const UIWidgetPtr want = c.expected ? children[static_cast<size_t>(c.expected - 1)] : before;
        EXPECT_EQ(parent->getFocusedChild(), want) << "from " << c.focused << (c.next ? " next" : " previous") << (c.rotate ? " rotating" : "");
        if (c.expected) {
            EXPECT_EQ(want->getLastFocusReason(), Fw::FocusByKeyboard);
        }
        parent->destroy();
    }
}

TEST_F(UITest, FocusHandsOnWhenTheFocusedChildGoesAwayAndRaisesItsEvents)
{
    const auto parent = make("parent");
    const auto a = make("a", parent);
    const auto b = make("b", parent);
    const auto c = make("c", parent);
    expose("parent", parent);
    run("log = {}\n"
        "parent.onChildFocusChange = function(self, focused, unfocused, reason)\n"
        "  log[#log + 1] = tostring(focused and focused:getId()) .. '<' .. tostring(unfocused and unfocused:getId()) .. ':' .. reason end");

    parent->focusChild(b, Fw::FocusByMouse);
    EXPECT_TRUE(b->isFocused());
    EXPECT_TRUE(b->isActive());
    c->setVisible(false);
    b->setVisible(false);  // the previous eligible one, wrapping around past hidden c
    EXPECT_EQ(parent->getFocusedChild(), a);
    b->setVisible(true);
    parent->focusChild(b, Fw::FocusByCode);
    parent->removeChild(b);  // the default policy refocuses from the back
    EXPECT_EQ(parent->getFocusedChild(), a);
    EXPECT_EQ(eval("return table.concat(log, ' ')"), "b<nil:0 a<b:2 b<a:2 nil<b:2 a<nil:2");

    parent->setAutoFocusPolicy(Fw::AutoFocusNone);
    parent->removeChild(a);
    EXPECT_EQ(parent->getFocusedChild(), nullptr);
}

TEST_F(UITest, LockingAChildDisablesItsSiblingsUntilUnlocked)
{
    const auto parent = make("parent");
    std::vector<UIWidgetPtr> children;
    for (const char* id : { "a", "b", "c" }) {
        children.push_back(make(id, parent));
        expose(id, children.back());
    }
    run("enabled = {}\n"
        "for _, w in ipairs({a, b, c}) do w.onEnabled = function(self, on) enabled[#enabled + 1] = self:getId() .. tostring(on) end end");

    parent->lockChild(children[1]);
    EXPECT_TRUE(children[0]->isDisabled());
    EXPECT_FALSE(children[1]->isDisabled());
    EXPECT_TRUE(children[2]->isDisabled());
    EXPECT_TRUE(parent->isChildLocked(children[1]));
    EXPECT_EQ(parent->getFocusedChild(), children[1]);

    parent->unlockChild(children[1]);
    for (const auto& child : children)
        EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(eval("return table.concat(enabled, ' ')"), "afalse cfalse atrue ctrue");
}

TEST_F(UITest, GrabsMakeTheWidgetTheReceiverUntilReleasedOrDestroyed)
{
    const auto widget = make("w", g_ui.getRootWidget());
    widget->grabMouse();
    widget->grabKeyboard();
    EXPECT_EQ(g_ui.getMouseReceiver(), widget);
    EXPECT_TRUE(g_ui.isKeyboardGrabbed());
    widget->ungrabMouse();
    EXPECT_EQ(g_ui.getMouseReceiver(), g_ui.getRootWidget());
    widget->destroy();
    EXPECT_EQ(g_ui.getKeyboardReceiver(), g_ui.getRootWidget());
}

TEST_F(UITest, DisabledAndHiddenCascadeChildrenFirst)
{
    const auto parent = make("parent");
    const auto child = make("child", parent);
    const auto grandchild = make("grandchild", child);
    for (const auto& [name, widget] : { std::pair{ "parent", parent }, { "child", child }, { "grandchild", grandchild } })
        expose(name, widget);
    run("seen = {}\n"
        "for _, w in ipairs({parent, child, grandchild}) do\n"
        "  w.onVisibilityChange = function(self, visible) seen[#seen + 1] = self:getId() .. tostring(visible) end end");

    parent->setEnabled(false);
    EXPECT_TRUE(grandchild->isDisabled());
    EXPECT_TRUE(grandchild->isExplicitlyEnabled());
    parent->setEnabled(true);
    EXPECT_TRUE(grandchild->isEnabled());

    parent->setVisible(false);
    EXPECT_TRUE(grandchild->isHidden());
    EXPECT_EQ(eval("return table.concat(seen, ' ')"), "grandchildfalse childfalse parentfalse");
    child->setVisible(false);
    parent->setVisible(true);
    EXPECT_TRUE(child->isHidden());
    EXPECT_TRUE(grandchild->isHidden());
    EXPECT_TRUE(parent->isVisible());
}

TEST_F(UITest, InheritedStatesReadOnlyTheParentSoADeepTreeCostsItsSize)
{
    // A chain of focused widgets, each the only child of the one before.
    constexpr size_t Depth = 3000;
    const uint64_t before = UIWidget::getParentStateReads();
    std::vector<UIWidgetPtr> chain{ make("top", g_ui.getRootWidget()) };
    chain.front()->focus();
    for (size_t i = 1; i < Depth; ++i) {
        chain.push_back(make({}, chain.back()));
        chain.back()->focus();
    }
    const UIWidgetPtr& bottom = chain.back();
    EXPECT_TRUE(bottom->isActive());
    EXPECT_TRUE(bottom->isEnabled());

    // Each change at the top reaches the bottom, once through the chain.
    chain.front()->setEnabled(false);
    EXPECT_TRUE(bottom->isDisabled());
    EXPECT_FALSE(bottom->isActive());
    chain.front()->setVisible(false);
    EXPECT_TRUE(bottom->isHidden());
    chain.front()->setVisible(true);
    chain.front()->setEnabled(true);
    EXPECT_TRUE(bottom->isEnabled());
    EXPECT_TRUE(bottom->isActive());
    EXPECT_FALSE(bottom->isHidden());
    // A walk to the root for every state of every widget reads Depth^2 / 2 parents a state.
    EXPECT_LT(UIWidget::getParentStateReads() - before, 40 * Depth);

    // Out of the focus chain, a subtree loses the active state and takes it back.
    const auto sibling = make("sibling", g_ui.getRootWidget());
    sibling->focus();
    EXPECT_FALSE(bottom->isActive());
    chain.front()->focus();
    EXPECT_TRUE(bottom->isActive());
}

TEST_F(UITest, IndexStatesAreComputedOnceAtTheNextPoll)
{
    const auto parent = make("parent");
    const auto a = make("a");
    const auto b = make("b");
    const auto c = make("c");
    parent->insertChild(0, c);
    parent->insertChild(1, a);
    parent->insertChild(2, b);
    EXPECT_TRUE(parent->hasProp(UIWidget::PropUpdateChildrenIndexStates));
    poll();
    EXPECT_FALSE(parent->hasProp(UIWidget::PropUpdateChildrenIndexStates));
    const uint32_t first = Fw::FirstState | Fw::AlternateState;
    const uint32_t index = Fw::FirstState | Fw::MiddleState | Fw::LastState | Fw::AlternateState;
    EXPECT_EQ(a->getStates() & index, first);
    EXPECT_EQ(b->getStates() & index, static_cast<uint32_t>(Fw::MiddleState));
    EXPECT_EQ(c->getStates() & index, static_cast<uint32_t>(Fw::LastState | Fw::AlternateState));
}

TEST_F(UITest, StateStylesMergeTheMatchingBlocksInOrder)
{
    const auto widget = make("w", g_ui.getRootWidget());
    const auto style = block("Button", { property("color", "white"), block("$hover", { property("color", "yellow") }),
                                         block("$hover !checked", { property("color", "red") }), block("$focus", { property("opacity", "0.5") }),
                                         block("$", { property("always", "yes") }), block("$!unknown", { property("negated", "yes") }),
                                         block("$unknown", { property("never", "yes") }) });
    widget->setStyleFromNode(style);
    const auto color = [&] { return valueOf(widget->getStateStyle(), "color"); };
    EXPECT_EQ(color(), "");
    EXPECT_EQ(valueOf(widget->getStateStyle(), "always"), "yes");
    EXPECT_EQ(valueOf(widget->getStateStyle(), "negated"), "yes");
    EXPECT_EQ(widget->getStateStyle()->get("never"), nullptr);

    widget->setRect(Rect(0, 0, 10, 10));
    mouse(Fw::MouseMoveInputEvent, Point(5, 5));
    ASSERT_EQ(g_ui.getHoveredWidget(), widget);
    EXPECT_EQ(color(), "red");
    widget->setChecked(true);
    EXPECT_EQ(color(), "yellow");
    mouse(Fw::MouseMoveInputEvent, Point(50, 50));
    EXPECT_EQ(color(), "white");

    // A property only a state block sets keeps its last value.
    widget->getParent()->focusChild(widget, Fw::FocusByCode);
    EXPECT_EQ(valueOf(widget->getStateStyle(), "opacity"), "0.5");
    widget->getParent()->focusChild(nullptr, Fw::FocusByCode);
    EXPECT_EQ(widget->getStateStyle()->get("opacity"), nullptr);
    EXPECT_FALSE(widget->setState(Fw::CheckedState, true));
}

TEST_F(UITest, StyleApplicationEvaluatesExpressionsAndReportsFailures)
{
    const auto widget = make("w");
    expose("w", widget);
    run("applied = {} w.onStyleApply = function(self, name, node) applied[#applied + 1] = name .. '=' .. tostring(node.text) end");
    auto style = block("Label", { property("!text", "1 + 1") });
    widget->applyStyle(style);
    EXPECT_EQ(style->get("text")->rawValue(), "2");
    EXPECT_EQ(eval("return table.concat(applied, ',')"), "Label=2");

    {
        LogCapture log;
        widget->applyStyle(block("Bad", { property("!text", "error('no good')") }));
        EXPECT_THAT(log.text(), HasSubstr("failed to apply style to widget 'w':"));
    }
    EXPECT_FALSE(widget->hasProp(UIWidget::PropUpdatingStyle));
    {
        LogCapture log;
        widget->setStyle("NoSuchStyle");
        EXPECT_THAT(log.text(), HasSubstr("unable to retrieve style 'NoSuchStyle': not a defined style"));
    }
    g_ui.importStyleFromQVML(block("Panel < UIWidget", { property("id", "panel") }));
    widget->setStyle("Panel");
    EXPECT_EQ(widget->getId(), "panel");
    EXPECT_EQ(widget->getStyleName(), "Panel");
}

TEST_F(UITest, AChildStyledUnderTheLastPolicyTakesTheFocus)
{
    const auto parent = make("parent");
    const auto a = make("a", parent);
    const auto b = make("b", parent);
    a->applyStyle(block("A", { property("x", "1") }));
    b->applyStyle(block("B", { property("x", "1") }));
    EXPECT_EQ(parent->getFocusedChild(), b);

    const auto other = make("other");
    other->setAutoFocusPolicy(Fw::AutoFocusFirst);
    const auto c = make("c", other);
    const auto d = make("d", other);
    c->applyStyle(block("C", { property("x", "1") }));
    d->applyStyle(block("D", { property("x", "1") }));
    EXPECT_EQ(other->getFocusedChild(), c);
}

TEST_F(UITest, NotificationsRememberMissingHandlersUntilAScriptAssignsOne)
{
    const auto widget = make("w");
    const auto fresh = make("fresh");
    expose("w", widget);
    expose("fresh", fresh);
    run("w.unrelated = true fresh.unrelated = true calls = 0 handler = function() calls = calls + 1 end");
    // Puts the handler into an object's fields behind the assignment hook.
    const auto slipIn = [](UIWidget& target) {
        target.pushFieldTable();
        g_lua.getGlobal("handler");
        g_lua.setField("onLayoutUpdate");
        g_lua.pop();
    };
    widget->onLayoutUpdate();
    widget->onLayoutUpdate();
    // The miss is remembered: the handler slipped in is not looked for...
    slipIn(*widget);
    widget->onLayoutUpdate();
    EXPECT_EQ(eval("return tostring(calls)"), "0");
    // ...where an object that never missed it finds it.
    slipIn(*fresh);
    fresh->onLayoutUpdate();
    EXPECT_EQ(eval("return tostring(calls)"), "1");
    run("w.onLayoutUpdate = handler");
    widget->onLayoutUpdate();
    EXPECT_EQ(eval("return tostring(calls)"), "2");
}

TEST_F(UITest, DecisionsTakeTheHandlersTruthAndWalkHandlerTables)
{
    const auto widget = make("w");
    expose("w", widget);
    const struct
    {
        const char* handler;
        bool handled;
        const char* calls;
    } cases[] = {
        { "function() end", false, "" },
        { "function() return 0 end", true, "" },
        { "function() return '' end", true, "" },
        { "function() return nil end", false, "" },
        { "{ function() calls = calls .. 'f' end, function() calls = calls .. 'g' return true end }", true, "fg" },
        { "{ function() calls = calls .. 'f' return true end, function() calls = calls .. 'g' end }", true, "f" },
        { "function() error('broken') end", false, "" },
    };
    for (const auto& c : cases) {
        run(std::string("calls = '' w.onClick = ") + c.handler);
        LogCapture log;
        EXPECT_EQ(widget->onClick(Point(1, 2)), c.handled) << c.handler;
        EXPECT_EQ(eval("return calls"), c.calls) << c.handler;
    }
}

TEST_F(UITest, EventsFromAnotherThreadAreRefusedWithAWarning)
{
    const auto widget = make("w");
    expose("w", widget);
    run("called = false w.onHoverChange = function() called = true end w.onClick = function() called = true return true end");
    g_lua.recordLuaThread();
    LogCapture log;
    bool handled = true;
    std::thread([&] {
        widget->onHoverChange(true);
        handled = widget->onClick(Point());
    }).join();
    g_lua.clearLuaThread();
    EXPECT_FALSE(handled);
    EXPECT_THAT(log.text(), HasSubstr("LuaCallLuaField(onHoverChange) is being called outside the context of the lua call."));
    EXPECT_EQ(eval("return tostring(called)"), "false");
}

TEST_F(UITest, DoubleClicksNeedTwoLeftPressesWithin200Milliseconds)
{
    dispatcherhooks::setMillisSource(&readFakeMillis);
    const auto widget = make("w");
    expose("w", widget);
    run("log = {} w.onMousePress = function(self, pos) log[#log + 1] = 'p' .. pos.x end\n"
        "w.onDoubleClick = function(self, pos) log[#log + 1] = 'd' .. pos.x return handleDouble end");
    const auto press = [&](int64_t at, int x, Fw::MouseButton button = Fw::MouseLeftButton) {
        fakeMillis = at;
        widget->onMousePress(Point(x, 0), button);
    };

    run("handleDouble = true");
    press(1000, 0);
    press(1150, 1);
    press(1180, 2);
    press(1250, 3);
    EXPECT_EQ(eval("return table.concat(log, ' ')"), "p0 d1 d2 p3");
    EXPECT_EQ(widget->getLastClickPosition(), Point(3, 0));

    run("handleDouble = false log = {}");
    press(2000, 0);
    press(2150, 1);
    press(2200, 2);
    press(2210, 3, Fw::MouseRightButton);
    EXPECT_EQ(eval("return table.concat(log, ' ')"), "p0 d1 p1 p2 p3");
    EXPECT_EQ(widget->getLastClickPosition(), Point(2, 0));
    dispatcherhooks::setMillisSource(nullptr);
}

TEST_F(UITest, ChildListFaultsAreRefusedWithoutChangingTheTree)
{
    const auto parent = make("parent");
    const auto a = make("a", parent);
    const auto b = make("b", parent);
    const auto stranger = make("stranger");
    const auto otherParent = make("otherParent");
    const auto moved = make("moved", otherParent);

    {
        LogCapture log;
        parent->reorderChildren({ b, stranger });
        parent->reorderChildren({ b, b });
        EXPECT_EQ(log.count("Invalid parameter for reorderChildren"), 2);
    }
    EXPECT_EQ(parent->getChildIndex(a), 1);
    parent->reorderChildren({ b, a });
    EXPECT_EQ(parent->getChildIndex(a), 2);
    EXPECT_EQ(parent->getChildByIndex(1), b);

    const auto dead = make("dead");
    dead->destroy();
    {
        LogCapture log;
        parent->insertChild(1, dead);
        EXPECT_THAT(log.text(), HasSubstr("attempt to insert a destroyed child into a UIWidget"));
    }
    EXPECT_EQ(parent->getChildCount(), 2);

    parent->insertChild(1, moved);
    EXPECT_EQ(moved->getParent(), parent);
    EXPECT_EQ(otherParent->getChildCount(), 0);
    EXPECT_EQ(parent->getChildByIndex(1), moved);

    EXPECT_EQ(parent->getChildAfter(stranger), nullptr);
    EXPECT_EQ(parent->getChildBefore(moved), nullptr);
    EXPECT_EQ(parent->getChildAfter(moved), b);
    EXPECT_EQ(otherParent->getChildAfter(moved), nullptr);

    LogCapture log;
    parent->moveChildToIndex(a, 0);
    parent->moveChildToIndex(a, 4);
    parent->addChild(a);
    EXPECT_EQ(log.count("moving a to index"), 2);
    EXPECT_THAT(log.text(), HasSubstr("attempt to add a child again into a UIWidget"));
}

TEST_F(UITest, InsertPositionsCountFromTheEndAndAreClamped)
{
    const struct
    {
        int index;
        int expectedIndex;
    } cases[] = { { 0, 4 }, { -1, 3 }, { 100, 4 }, { -100, 1 }, { 2, 2 } };
    for (const auto& c : cases) {
        const auto parent = make("parent");
        for (int i = 0; i < 3; ++i)
            make("", parent);
        const auto child = make("new");
        parent->insertChild(c.index, child);
        EXPECT_EQ(child->getChildIndex(), c.expectedIndex) << c.index;
        for (int i = 1; i <= parent->getChildCount(); ++i)
            EXPECT_EQ(parent->getChildByIndex(i)->getChildIndex(), i);
        parent->destroy();
    }
}

TEST_F(UITest, SoundsTableByKind)
{
    const auto widget = make();
    widget->setClickSound(7);
    widget->addSound(UIWidget::SoundShown, 9);
    EXPECT_EQ(widget->getSound(UIWidget::SoundClick), 7);
    widget->addSound(UIWidget::SoundClick, 0);
    EXPECT_EQ(widget->getSound(UIWidget::SoundClick), 0);
    widget->removeSound(0);
    EXPECT_EQ(widget->getSound(UIWidget::SoundShown), 0);
}

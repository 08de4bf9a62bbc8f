#include <string>

#include <gmock/gmock.h>

#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/ui/texteventnames.h>

#include "framework/graphics/fontfixtures.h"
#include "uitestsupport.h"

using ::testing::HasSubstr;

namespace
{
    int64_t fakeMillis = 0;
    int64_t readFakeMillis() { return fakeMillis; }
}

// Input routed through g_ui as the window hands it on; Lua handlers note what
// each widget hears ("id:event"), and answer what the test tells them to.
class UIInputTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        run(R"(
            heard = {}
            answers = {}
            local events = { 'onMousePress', 'onMouseRelease', 'onClick', 'onMouseWheel', 'onHoverChange', 'onDragEnter',
                             'onDragLeave', 'onDrop', 'onDragMove', 'onKeyPress', 'onKeyDown', 'onKeyUp', 'onKeyText' }
            function watch(w)
              for _, name in ipairs(events) do
                w[name] = function(self, a, b)
                  local note = self:getId() .. ':' .. name
                  if name == 'onDragEnter' then note = note .. '(' .. a.x .. ',' .. a.y .. ')' end
                  if name == 'onDragLeave' or name == 'onDrop' then note = note .. '(' .. (a and a:getId() or 'none') .. ')' end
                  if name == 'onHoverChange' then note = note .. '(' .. tostring(a) .. ')' end
                  heard[#heard + 1] = note
                  local answer = answers[self:getId() .. ':' .. name]
                  if answer == nil then return false end
                  return answer
                end
              end
            end
            function taken() local s = table.concat(heard, ' ') heard = {} return s end
        )");
        root = g_ui.getRootWidget();
        root->setRect(Rect(0, 0, 100, 100));
    }

    UIWidgetPtr watched(const std::string& id, const Rect& rect, const UIWidgetPtr& parent = nullptr)
    {
        auto widget = make(id, parent ? parent : root);
        widget->setRect(rect);
        expose(id, widget);
        run("watch(" + id + ")");
        return widget;
    }

    void answer(const std::string& event, bool value) { run("answers['" + event + "'] = " + (value ? "true" : "false")); }
    std::string taken() { return eval("return taken()"); }

    static void click(const Point& press, const Point& release, Fw::MouseButton button = Fw::MouseLeftButton)
    {
        mouse(Fw::MousePressInputEvent, press, button);
        mouse(Fw::MouseReleaseInputEvent, release, button);
    }

    static void key(Fw::InputEventType type, int autoRepeatTicks = 0)
    {
        InputEvent event;
        event.reset(type);
        event.keyCode = Fw::KeyA;
        event.keyText = "a";
        event.autoRepeatTicks = autoRepeatTicks;
        g_ui.inputEvent(event);
    }

    UIWidgetPtr root;
};

TEST_F(UIInputTest, ClicksNeedALeftPressAndReleaseOnAnEnabledWidget)
{
    struct Case
    {
        const char* name;
        Fw::MouseButton button;
        Point release;
        bool disabled;
        const char* heard;
    };
    const Case cases[] = {
        { "inside", Fw::MouseLeftButton, Point(15, 15), false, "button:onMousePress button:onMouseRelease button:onClick" },
        // The pressed widget hears the release first, wherever the mouse is.
        { "released outside", Fw::MouseLeftButton, Point(50, 50), false, "button:onMousePress button:onMouseRelease" },
        { "right button", Fw::MouseRightButton, Point(15, 15), false, "button:onMousePress button:onMouseRelease" },
        // A disabled widget is not offered the mouse at all.
        { "disabled", Fw::MouseLeftButton, Point(15, 15), true, "" },
    };
    const auto button = watched("button", Rect(10, 10, 20, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setEnabled(!c.disabled);
        root->focusChild(nullptr, Fw::FocusByCode);
        mouse(Fw::MousePressInputEvent, Point(15, 15), c.button);
        EXPECT_EQ(g_ui.getPressedWidget(), c.button == Fw::MouseLeftButton && !c.disabled ? button : nullptr);
        EXPECT_EQ(button->isPressed(), g_ui.getPressedWidget() == button);
        mouse(Fw::MouseReleaseInputEvent, c.release, c.button);
        EXPECT_EQ(taken(), c.heard);
        EXPECT_EQ(g_ui.getPressedWidget(), nullptr);
        EXPECT_FALSE(button->isPressed());
    }
    // Presses focus what they reach, the right button too.
    button->setEnabled(true);
    click(Point(15, 15), Point(15, 15), Fw::MouseRightButton);
    EXPECT_EQ(root->getFocusedChild(), button);
}

// A release handler reads the modifiers its own event carries, not the
// window's live state: a quick Shift+click is handled after the key is up.
TEST_F(UIInputTest, AMouseHandlerReadsTheModifiersOfItsOwnEvent)
{
    const auto map = watched("map", Rect(10, 10, 20, 20));
    run("map.onMouseRelease = function() heardModifiers = g_ui.getInputEventModifiers() return true end");
    for (const uint32_t modifiers : { uint32_t(Fw::KeyboardShiftModifier), uint32_t(Fw::KeyboardNoModifier),
                                      uint32_t(Fw::KeyboardCtrlModifier | Fw::KeyboardShiftModifier) }) {
        SCOPED_TRACE(modifiers);
        InputEvent release;
        release.reset(Fw::MouseReleaseInputEvent);
        release.mousePos = Point(15, 15);
        release.mouseButton = Fw::MouseLeftButton;
        release.keyboardModifiers = modifiers;
        g_ui.inputEvent(release);
        EXPECT_EQ(eval("return tostring(heardModifiers)"), std::to_string(modifiers));
    }
}

TEST_F(UIInputTest, PressesReachTheDeepestWidgetFirstUntilOneTakesThem)
{
    const auto panel = watched("panel", Rect(0, 0, 50, 50));
    const auto inner = watched("inner", Rect(10, 10, 20, 20), panel);
    const auto phantom = watched("phantom", Rect(10, 10, 20, 20), panel);
    phantom->setPhantom(true);
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    // The phantom one is collected first but lets the press through.
    EXPECT_EQ(taken(), "phantom:onMousePress inner:onMousePress panel:onMousePress");
    // The clicked widget is the top-most one that is not phantom.
    EXPECT_EQ(g_ui.getPressedWidget(), inner);
    // Each widget on the way is focused before it hears the press.
    EXPECT_EQ(panel->getFocusedChild(), inner);
    mouse(Fw::MouseReleaseInputEvent, Point(15, 15));
    taken();

    answer("inner:onMousePress", true);
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    EXPECT_EQ(taken(), "phantom:onMousePress inner:onMousePress");
    mouse(Fw::MouseReleaseInputEvent, Point(15, 15));
}

TEST_F(UIInputTest, PropagationSkipsUnreachableWidgetsAndRespectsClipping)
{
    const auto panel = make("panel", root);
    panel->setRect(Rect(0, 0, 50, 50));
    const auto hidden = make("hidden", panel);
    hidden->setRect(Rect(0, 0, 10, 10));
    make("inHidden", hidden)->setRect(Rect(0, 0, 10, 10));
    hidden->setVisible(false);
    const auto disabled = make("disabled", panel);
    disabled->setRect(Rect(0, 0, 10, 10));
    disabled->setEnabled(false);
    const auto beyond = make("beyond", panel);
    beyond->setRect(Rect(40, 40, 30, 30));

    const auto ids = [](const UIWidgetList& list) {
        std::string text;
        for (const auto& widget : list)
            text += (text.empty() ? "" : " ") + widget->getId();
        return text;
    };
    UIWidgetList list;
    EXPECT_TRUE(root->propagateOnMouseEvent(Point(5, 5), list, false));
    EXPECT_EQ(ids(list), "panel root");

    // A clipping panel keeps presses outside its padding from its children.
    list.clear();
    EXPECT_TRUE(root->propagateOnMouseEvent(Point(60, 60), list, false));
    EXPECT_EQ(ids(list), "beyond root");
    panel->setClipping(true);
    list.clear();
    root->propagateOnMouseEvent(Point(60, 60), list, false);
    EXPECT_EQ(ids(list), "root");
    list.clear();
    EXPECT_FALSE(panel->propagateOnMouseEvent(Point(60, 60), list, false));
    EXPECT_TRUE(list.empty());

    // Moves collect every reachable widget under the point, each after its descendants.
    list.clear();
    root->propagateOnMouseMove(Point(45, 45), list);
    EXPECT_EQ(ids(list), "beyond panel root");
    list.clear();
    root->propagateOnMouseMove(Point(500, 500), list);
    EXPECT_EQ(ids(list), "root");
}

TEST_F(UIInputTest, DragsStartAtFourPixelsAndOfferTheirDropWhereverReleased)
{
    const auto target = watched("target", Rect(0, 0, 5, 5));
    const auto item = watched("item", Rect(10, 10, 20, 20));
    item->setDraggable(true);
    answer("item:onDragEnter", true);
    answer("target:onDrop", true);

    mouse(Fw::MousePressInputEvent, Point(15, 15));
    mouse(Fw::MouseMoveInputEvent, Point(18, 15), Fw::MouseNoButton, Point(3, 0));
    EXPECT_EQ(g_ui.getDraggingWidget(), nullptr);
    // Distance 4 from the press: the drag starts where the move began.
    mouse(Fw::MouseMoveInputEvent, Point(19, 15), Fw::MouseNoButton, Point(1, 0));
    EXPECT_EQ(g_ui.getDraggingWidget(), item);
    EXPECT_TRUE(item->isDragging());
    EXPECT_THAT(taken(), HasSubstr("item:onDragEnter(18,15) item:onDragMove"));

    // The top-left pixel is a position like any other.
    mouse(Fw::MouseReleaseInputEvent, Point(0, 0));
    EXPECT_EQ(taken(), "target:onDrop(item) item:onDragLeave(target) item:onMouseRelease target:onMouseRelease");
    EXPECT_FALSE(item->isDragging());
    EXPECT_EQ(g_ui.getPressedWidget(), nullptr);

    // A drag whose leave answers true takes the release: no release and no click.
    answer("item:onDragLeave", true);
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    mouse(Fw::MouseMoveInputEvent, Point(25, 15), Fw::MouseNoButton, Point(10, 0));
    taken();
    mouse(Fw::MouseReleaseInputEvent, Point(15, 15));
    EXPECT_EQ(taken(), "item:onDrop(item) item:onDragLeave(none)");
    EXPECT_EQ(g_ui.getPressedWidget(), nullptr);
}

TEST_F(UIInputTest, ADestroyedWidgetLeavesItsClickAndDragWithoutEvents)
{
    const auto target = watched("target", Rect(0, 0, 5, 5));
    answer("target:onDrop", true);
    const auto button = watched("button", Rect(0, 0, 20, 20));
    mouse(Fw::MousePressInputEvent, Point(0, 0));
    ASSERT_EQ(g_ui.getPressedWidget(), button);
    taken();
    button->destroy();
    EXPECT_EQ(g_ui.getPressedWidget(), nullptr);
    mouse(Fw::MouseReleaseInputEvent, Point(0, 0));
    EXPECT_THAT(taken(), ::testing::Not(HasSubstr("onClick")));

    const auto item = watched("item", Rect(0, 0, 20, 20));
    item->setDraggable(true);
    answer("item:onDragEnter", true);
    mouse(Fw::MousePressInputEvent, Point(1, 1));
    mouse(Fw::MouseMoveInputEvent, Point(10, 1), Fw::MouseNoButton, Point(9, 0));
    ASSERT_EQ(g_ui.getDraggingWidget(), item);
    taken();
    // No position: nothing is offered the drop, not even what lies at (0, 0).
    item->destroy();
    EXPECT_EQ(taken(), "");
    EXPECT_EQ(g_ui.getDraggingWidget(), nullptr);
    mouse(Fw::MouseReleaseInputEvent, Point(1, 1));
}

TEST_F(UIInputTest, TheWheelReachesWhatIsUnderTheMouseWhileAnotherWidgetHoldsIt)
{
    const auto list = watched("list", Rect(0, 0, 50, 50));
    const auto grabber = watched("grabber", Rect(60, 60, 10, 10));
    grabber->grabMouse();
    InputEvent event;
    event.reset(Fw::MouseWheelInputEvent);
    event.mousePos = Point(10, 10);
    event.wheelDirection = Fw::MouseWheelDown;
    g_ui.inputEvent(event);
    EXPECT_EQ(taken(), "list:onMouseWheel");

    // Presses go to the grabbing widget's subtree only.
    mouse(Fw::MousePressInputEvent, Point(10, 10));
    EXPECT_EQ(taken(), "grabber:onMousePress");
    mouse(Fw::MouseReleaseInputEvent, Point(10, 10));
    grabber->destroy();
    EXPECT_FALSE(g_ui.isMouseGrabbed());
}

TEST_F(UIInputTest, KeysGoDownTheFocusChainAndRepeatAfterTheWidgetsDelay)
{
    const auto window = watched("window", Rect(0, 0, 50, 50));
    const auto edit = watched("edit", Rect(0, 0, 10, 10), window);
    root->focusChild(window, Fw::FocusByCode);
    window->focusChild(edit, Fw::FocusByCode);
    key(Fw::KeyDownInputEvent);
    key(Fw::KeyTextInputEvent);
    EXPECT_EQ(taken(), "edit:onKeyDown window:onKeyDown edit:onKeyText window:onKeyText");

    edit->setAutoRepeatDelay(500);
    window->setAutoRepeatDelay(50);
    const std::pair<int, const char*> repeats[] = { { 0, "edit:onKeyPress window:onKeyPress" },
                                                    { 100, "window:onKeyPress" },
                                                    { 600, "edit:onKeyPress window:onKeyPress" } };
    for (const auto& [ticks, heard] : repeats) {
        key(Fw::KeyPressInputEvent, ticks);
        EXPECT_EQ(taken(), heard) << ticks;
    }

    answer("edit:onKeyUp", true);
    key(Fw::KeyUpInputEvent);
    EXPECT_EQ(taken(), "edit:onKeyUp");

    // A disabled widget hears no keys.
    edit->setEnabled(false);
    key(Fw::KeyDownInputEvent);
    EXPECT_EQ(taken(), "window:onKeyDown");
}

TEST_F(UIInputTest, HoverFollowsTheMouseAndCoalescesDeferredUpdates)
{
    const auto a = watched("a", Rect(0, 0, 10, 10));
    const auto b = watched("b", Rect(20, 0, 10, 10));
    mouse(Fw::MouseMoveInputEvent, Point(5, 5));
    mouse(Fw::MouseMoveInputEvent, Point(25, 5));
    EXPECT_EQ(taken(), "a:onHoverChange(true) a:onHoverChange(false) b:onHoverChange(true)");
    EXPECT_TRUE(b->isHovered());

    // Many geometry changes under the mouse before the dispatcher runs: one recomputation.
    poll();
    const uint32_t before = g_ui.getHoverUpdateCount();
    for (int i = 0; i <= 20; ++i)
        a->setRect(Rect(i % 2 == 0 ? 20 : 0, 0, 10, 10));
    poll();
    poll();
    EXPECT_EQ(g_ui.getHoverUpdateCount(), before + 1);

    // A widget hidden under the mouse stops being hovered at the next turn;
    // a disabled one is never hovered.
    b->setVisible(false);
    a->setEnabled(false);
    a->setRect(Rect(20, 0, 10, 10));
    poll();
    poll();
    EXPECT_EQ(g_ui.getHoveredWidget(), nullptr);
    EXPECT_THAT(taken(), HasSubstr("b:onHoverChange(false)"));
}

// A widget that moves away from a still mouse is left at the dispatcher's
// next turn, and what comes under the mouse is hovered, however many steps
// the widget took and whether or not a mouse move came between them.
TEST_F(UIInputTest, AHoveredWidgetMovedAwayFromAStillMouseIsLeft)
{
    const auto a = watched("a", Rect(0, 0, 10, 10));
    const auto b = watched("b", Rect(20, 20, 10, 10));
    mouse(Fw::MouseMoveInputEvent, Point(5, 5));
    poll();
    EXPECT_EQ(taken(), "a:onHoverChange(true)");

    a->setRect(Rect(40, 0, 10, 10));
    poll();
    poll();
    EXPECT_EQ(taken(), "a:onHoverChange(false)");
    EXPECT_FALSE(a->isHovered());
    EXPECT_EQ(g_ui.getHoveredWidget(), nullptr);

    // A mouse move between two steps of a move hovers the widget where
    // neither its first nor its last place is.
    b->setRect(Rect(40, 40, 10, 10));
    mouse(Fw::MouseMoveInputEvent, Point(45, 45));
    EXPECT_EQ(taken(), "b:onHoverChange(true)");
    b->setRect(Rect(60, 60, 10, 10));
    poll();
    poll();
    EXPECT_EQ(taken(), "b:onHoverChange(false)");
    EXPECT_EQ(g_ui.getHoveredWidget(), nullptr);

    // Moved under the still mouse again.
    a->setRect(Rect(40, 40, 10, 10));
    poll();
    poll();
    EXPECT_EQ(taken(), "a:onHoverChange(true)");
}

// Children may lie outside their parent: the search passes over a subtree only
// where none of its rectangles can hold the point, whatever changed since.
TEST_F(UIInputTest, HoverFindsWidgetsOutsideTheirParentAfterEveryTreeChange)
{
    const auto parent = make("parent", root);
    parent->setRect(Rect(0, 0, 10, 10));
    const auto child = make("child", parent);
    child->setRect(Rect(50, 50, 10, 10));
    const auto grandchild = make("grandchild", child);
    grandchild->setRect(Rect(60, 0, 5, 5));
    const auto hoveredAt = [](const Point& pos) {
        mouse(Fw::MouseMoveInputEvent, pos);
        const UIWidgetPtr hovered = g_ui.getHoveredWidget();
        return hovered ? hovered->getId() : std::string("none");
    };

    EXPECT_EQ(hoveredAt(Point(55, 55)), "child");
    EXPECT_EQ(hoveredAt(Point(62, 2)), "grandchild");
    EXPECT_EQ(hoveredAt(Point(90, 90)), "none");

    grandchild->setRect(Rect(88, 88, 5, 5));
    EXPECT_EQ(hoveredAt(Point(90, 90)), "grandchild");
    EXPECT_EQ(hoveredAt(Point(62, 2)), "none");

    // A deferred move shows at once, before its notifications.
    child->move(30, 30);
    EXPECT_EQ(hoveredAt(Point(35, 35)), "child");
    poll();
    EXPECT_EQ(hoveredAt(Point(55, 55)), "none");

    const auto added = make("added", grandchild);
    added->setRect(Rect(70, 5, 5, 5));
    EXPECT_EQ(hoveredAt(Point(72, 7)), "added");

    // Taken out of one subtree and put into another far away.
    const auto other = make("other", root);
    other->setRect(Rect(0, 80, 5, 5));
    other->addChild(added);
    EXPECT_EQ(hoveredAt(Point(72, 7)), "added");
    parent->removeChild(child);
    EXPECT_EQ(hoveredAt(Point(35, 35)), "none");
    EXPECT_EQ(hoveredAt(Point(1, 1)), "parent");
}

TEST_F(UIInputTest, ADestroyedWidgetStillReferencedFromLuaIsReportedOnce)
{
    dispatcherhooks::setMillisSource(&readFakeMillis);
    fakeMillis = 0;
    bool checking = false;
    g_ui.setLeftoverCheckQuery([&] { return checking; });

    const auto released = make("released", root);
    released->destroy();
    poll();

    checking = true;
    const auto kept = make("kept", root);
    expose("keptWidget", kept);
    run("keepers = { keptWidget, keptWidget } keptWidget = nil");
    make("freed", root)->destroy();
    kept->destroy();
    s_made.clear();
    {
        LogCapture log;
        for (const int64_t at : { 1000, 1001, 1002 }) {
            fakeMillis = at;
            poll();
        }
        const std::string text = log.text();
        EXPECT_THAT(text, HasSubstr("Widget 'kept' destroyed but still have"));
        EXPECT_THAT(text, ::testing::Not(HasSubstr("'freed'")));
        EXPECT_THAT(text, ::testing::Not(HasSubstr("'released'")));
    }
    g_ui.setLeftoverCheckQuery(nullptr);
    dispatcherhooks::setMillisSource(nullptr);
}

namespace
{
    // A label with a font of its own, without the font manager.
    class HoverTextLabel : public UIWidget
    {
    public:
        using UIWidget::setFontObject;
    };
}

// The text event under a still mouse follows the widgets as the hover does:
// a widget shown, hidden, moved or destroyed under the pointer changes the
// hovered text at the dispatcher's next turn, without a mouse move.
TEST_F(UIInputTest, HoveredTextFollowsWidgetsThatChangeUnderAStillMouse)
{
    run("texts = {} function noteText(self, text, hovered) texts[#texts + 1] = text .. '=' .. tostring(hovered) end "
        "function takenTexts() local s = table.concat(texts, ' ') texts = {} return s end");
    g_lua.registerClass<HoverTextLabel, UIWidget>();
    const auto label = std::make_shared<HoverTextLabel>();
    label->setId("label");
    root->addChild(label);
    label->setFontObject(fontfixtures::uniformFont(10, 16));
    label->setTextAlign(Fw::AlignTopLeft);
    label->setRect(Rect(0, 0, 40, 20));
    label->setColoredText("[text-event]Buy[/text-event]");
    // The text's areas are laid out here, at this place; drawing renews them.
    label->setEventListener(Fw::EventTextHover);
    expose("label", label);
    run("label.onTextHoverChange = noteText");
    label->setRect(Rect(50, 0, 40, 20));
    poll();
    mouse(Fw::MouseMoveInputEvent, Point(5, 5));
    EXPECT_EQ(g_ui.getHoveredText(), "");

    // Moved under the mouse.
    label->setRect(Rect(0, 0, 40, 20));
    poll();
    poll();
    EXPECT_EQ(g_ui.getHoveredText(), "Buy");
    label->setVisible(false);
    poll();
    poll();
    label->setVisible(true);
    poll();
    poll();
    EXPECT_EQ(eval("return takenTexts()"), "Buy=true Buy=false Buy=true");
    // Moved away from the mouse, and back.
    label->setRect(Rect(50, 0, 40, 20));
    poll();
    poll();
    EXPECT_EQ(g_ui.getHoveredText(), "");
    label->setRect(Rect(0, 0, 40, 20));
    poll();
    poll();
    EXPECT_EQ(eval("return takenTexts()"), "Buy=false Buy=true");
    // A destroyed widget hears no more events, but its text is let go.
    label->destroy();
    poll();
    poll();
    EXPECT_EQ(g_ui.getHoveredText(), "");
}

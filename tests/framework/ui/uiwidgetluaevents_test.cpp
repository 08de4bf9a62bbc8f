#include <string>

#include <gtest/gtest.h>

#include "uitestsupport.h"

// Input routed through g_ui reaches each Lua field with its arguments in order.
class UIWidgetLuaEventsTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        run(R"(
            heard = {}
            local function text(v)
              if type(v) == 'table' then
                if v.width then return '{' .. v.x .. ',' .. v.y .. ',' .. v.width .. ',' .. v.height .. '}' end
                return '{' .. v.x .. ',' .. v.y .. '}'
              end
              if type(v) == 'userdata' then return v:getId() end
              return tostring(v)
            end
            function watch(w, answer)
              for _, name in ipairs({ 'onMousePress', 'onMouseRelease', 'onClick', 'onMouseMove', 'onMouseWheel', 'onKeyDown',
                                      'onKeyPress', 'onKeyUp', 'onKeyText', 'onFocusChange', 'onIdChange', 'onDoubleClick' }) do
                w[name] = function(self, ...)
                  local parts = {}
                  for i = 1, select('#', ...) do parts[#parts + 1] = text(select(i, ...)) end
                  heard[#heard + 1] = name .. '(' .. table.concat(parts, ' ') .. ')'
                  return answer
                end
              end
            end
            function taken() local s = table.concat(heard, ' ') heard = {} return s end
        )");
        root = g_ui.getRootWidget();
        root->setRect(Rect(0, 0, 100, 100));
        widget = make("w", root);
        widget->setRect(Rect(10, 10, 20, 20));
        expose("w", widget);
    }

    static void key(Fw::InputEventType type, int modifiers, int ticks = 0)
    {
        InputEvent event;
        event.reset(type);
        event.keyCode = Fw::KeyA;
        event.keyText = "a";
        event.keyboardModifiers = static_cast<uint32_t>(modifiers);
        event.autoRepeatTicks = ticks;
        g_ui.inputEvent(event);
    }

    UIWidgetPtr root;
    UIWidgetPtr widget;
};

TEST_F(UIWidgetLuaEventsTest, FieldsHearTheirArgumentsInOrder)
{
    run("watch(w, false)");
    mouse(Fw::MousePressInputEvent, Point(15, 16), Fw::MouseLeftButton);
    mouse(Fw::MouseReleaseInputEvent, Point(15, 16), Fw::MouseLeftButton);
    EXPECT_EQ(eval("return taken()"), "onFocusChange(true " + std::to_string(Fw::FocusByMouse) + ") onMousePress({15,16} " +
                                          std::to_string(Fw::MouseLeftButton) + ") onMouseRelease({15,16} " + std::to_string(Fw::MouseLeftButton) +
                                          ") onClick({15,16})");

    mouse(Fw::MouseMoveInputEvent, Point(17, 18), Fw::MouseNoButton, Point(2, 2));
    EXPECT_EQ(eval("return taken()"), "onMouseMove({17,18} {2,2})");
    InputEvent wheel;
    wheel.reset(Fw::MouseWheelInputEvent);
    wheel.mousePos = Point(17, 18);
    wheel.wheelDirection = Fw::MouseWheelDown;
    g_ui.inputEvent(wheel);
    EXPECT_EQ(eval("return taken()"), "onMouseWheel({17,18} " + std::to_string(Fw::MouseWheelDown) + ")");

    const int shift = Fw::KeyboardShiftModifier;
    key(Fw::KeyDownInputEvent, shift);
    key(Fw::KeyPressInputEvent, shift, 0);
    key(Fw::KeyTextInputEvent, shift);
    key(Fw::KeyUpInputEvent, shift);
    const std::string code = std::to_string(Fw::KeyA);
    const std::string mods = std::to_string(shift);
    EXPECT_EQ(eval("return taken()"), "onKeyDown(" + code + " " + mods + ") onKeyPress(" + code + " " + mods + " 0) onKeyText(a) onKeyUp(" + code +
                                          " " + mods + ")");

    widget->setId("renamed");
    EXPECT_EQ(eval("return taken()"), "onIdChange(renamed)");
}

TEST_F(UIWidgetLuaEventsTest, QueriesReadTheFirstResultByLuaTruthAndNothingAsFalse)
{
    struct Case
    {
        const char* answer;
        bool handled;
    };
    const Case cases[] = { { "nil", false }, { "false", false }, { "true", true }, { "0", true }, { "'no'", true } };
    for (const Case& c : cases) {
        run(std::string("watch(w, ") + c.answer + ")");
        EXPECT_EQ(widget->onClick(Point(11, 11)), c.handled) << c.answer;
        EXPECT_EQ(widget->onKeyText("x"), c.handled) << c.answer;
    }
    // Without the field the widget answers false.
    run("w.onClick = nil");
    EXPECT_FALSE(widget->onClick(Point(11, 11)));
}

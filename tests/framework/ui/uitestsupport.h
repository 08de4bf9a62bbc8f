#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/core/eventdispatcher.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "../luaengine/luatestsupport.h"

// A live Lua state with the widget classes bound, a running logic dispatcher
// and the UI manager's root; widgets are made and driven from C++ and Lua.
class UITest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        luafunctions::registerUiManager();
        luafunctions::registerUiClasses();
        g_dispatcher.init();
        g_ui.init();
    }

    void TearDown() override
    {
        // Parents and children hold each other until destroyed.
        for (const auto& widget : s_made)
            if (!widget->isDestroyed())
                widget->destroy();
        s_made.clear();
        g_ui.terminate();
        poll();
        LuaStateTest::TearDown();
    }

    // One dispatcher turn: the deferred work queued so far runs.
    static void poll() { g_dispatcher.poll(); }

    static UIWidgetPtr make(const std::string& id = {}, const UIWidgetPtr& parent = nullptr)
    {
        auto widget = std::make_shared<UIWidget>();
        s_made.push_back(widget);
        if (!id.empty())
            widget->setId(id);
        if (parent)
            parent->addChild(widget);
        return widget;
    }

    // Makes the widget the Lua global `name`.
    static void expose(const std::string& name, const UIWidgetPtr& widget)
    {
        g_lua.pushObject(widget);
        g_lua.setGlobal(name);
    }

    // A mouse event as the window hands it on, routed through g_ui.
    static void mouse(Fw::InputEventType type, const Point& pos, Fw::MouseButton button = Fw::MouseLeftButton, const Point& moved = {})
    {
        InputEvent event;
        event.reset(type);
        event.mousePos = pos;
        event.mouseButton = button;
        event.mouseMoved = moved;
        g_ui.inputEvent(event);
    }

    static inline std::vector<UIWidgetPtr> s_made;
};

#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uigridlayout.h>
#include <framework/ui/uihorizontallayout.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiverticallayout.h>
#include <framework/ui/uiwidget.h>

// The layout classes; a method bound on a base reaches every derived layout.
[[gnu::cold]] void luafunctions::registerUiLayouts()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    declareClass("UILayout", "LuaObject");
    const auto layout = [](std::string_view name, LuaCppFunction function) { bindMember("UILayout", name, std::move(function)); };
    layout("update", make_member_binding(&UILayout::update));
    layout("updateLater", make_member_binding(&UILayout::updateLater));
    layout("applyStyle", make_member_binding(&UILayout::applyStyle));
    layout("addWidget", make_member_binding(&UILayout::addWidget));
    layout("removeWidget", make_member_binding(&UILayout::removeWidget));
    layout("disableUpdates", make_member_binding(&UILayout::disableUpdates));
    layout("enableUpdates", make_member_binding(&UILayout::enableUpdates));
    layout("setParent", make_member_binding(&UILayout::setParent));
    layout("getParentWidget", make_member_binding(&UILayout::getParentWidget));
    layout("isUpdateDisabled", make_member_binding(&UILayout::isUpdateDisabled));
    layout("isUpdating", make_member_binding(&UILayout::isUpdating));
    layout("isUIAnchorLayout", make_member_binding(&UILayout::isUIAnchorLayout));
    layout("isUIBoxLayout", make_member_binding(&UILayout::isUIBoxLayout));
    layout("isUIHorizontalLayout", make_member_binding(&UILayout::isUIHorizontalLayout));
    layout("isUIVerticalLayout", make_member_binding(&UILayout::isUIVerticalLayout));
    layout("isUIGridLayout", make_member_binding(&UILayout::isUIGridLayout));

    declareClass("UIBoxLayout", "UILayout");
    bindMember("UIBoxLayout", "setSpacing", make_member_binding(&UIBoxLayout::setSpacing));
    bindMember("UIBoxLayout", "setFitChildren", make_member_binding(&UIBoxLayout::setFitChildren));

    declareClass("UIVerticalLayout", "UIBoxLayout");
    bindStatic("UIVerticalLayout", "create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIVerticalLayout>(parent); }));
    bindMember("UIVerticalLayout", "setAlignBottom", make_member_binding(&UIVerticalLayout::setAlignBottom));
    bindMember("UIVerticalLayout", "isAlignBottom", make_member_binding(&UIVerticalLayout::isAlignBottom));

    declareClass("UIHorizontalLayout", "UIBoxLayout");
    bindStatic("UIHorizontalLayout", "create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIHorizontalLayout>(parent); }));
    bindMember("UIHorizontalLayout", "setAlignRight", make_member_binding(&UIHorizontalLayout::setAlignRight));

    declareClass("UIGridLayout", "UILayout");
    bindStatic("UIGridLayout", "create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIGridLayout>(parent); }));
    const auto grid = [](std::string_view name, LuaCppFunction function) { bindMember("UIGridLayout", name, std::move(function)); };
    grid("setCellSize", make_member_binding(&UIGridLayout::setCellSize));
    grid("setCellWidth", make_member_binding(&UIGridLayout::setCellWidth));
    grid("setCellHeight", make_member_binding(&UIGridLayout::setCellHeight));
    grid("setCellSpacing", make_member_binding(&UIGridLayout::setCellSpacing));
    grid("setFlow", make_member_binding(&UIGridLayout::setFlow));
    grid("setNumColumns", make_member_binding(&UIGridLayout::setNumColumns));
    grid("setNumLines", make_member_binding(&UIGridLayout::setNumLines));
    grid("getNumColumns", make_member_binding(&UIGridLayout::getNumColumns));
    grid("getNumLines", make_member_binding(&UIGridLayout::getNumLines));
    grid("getCellSize", make_member_binding(&UIGridLayout::getCellSize));
    grid("getCellSpacing", make_member_binding(&UIGridLayout::getCellSpacing));
    grid("isUIGridLayout", make_member_binding(&UIGridLayout::isUIGridLayout));

    declareClass("UIAnchorLayout", "UILayout");
    bindStatic("UIAnchorLayout", "create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIAnchorLayout>(parent); }));
    bindMember("UIAnchorLayout", "removeAnchors", make_member_binding(&UIAnchorLayout::removeAnchors));
    bindMember("UIAnchorLayout", "centerIn", make_member_binding(&UIAnchorLayout::centerIn));
    bindMember("UIAnchorLayout", "fill", make_member_binding(&UIAnchorLayout::fill));
}

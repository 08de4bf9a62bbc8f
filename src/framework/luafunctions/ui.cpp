#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uigridlayout.h>
#include <framework/ui/uihorizontallayout.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiverticallayout.h>
#include <framework/ui/uiwidget.h>

// The widget classes, their layouts and the UI manager's root.
void luafunctions::registerUi()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    registerUiManager();

    g_lua.registerClass<UIWidget>();
    registerUiWidgetProperties();
    registerUiWidgetText();
    g_lua.registerClassStatic<UIWidget>("create", make_callable_binding([] { return std::make_shared<UIWidget>(); }));
    const auto method = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UIWidget>(name, function); };

    // Identity, life cycle and flags.
    method("destroy", make_member_binding(&UIWidget::destroy));
    method("isDestroyed", make_member_binding(&UIWidget::isDestroyed));
    method("setId", make_member_binding(&UIWidget::setId));
    method("setWidgetId", make_member_binding(&UIWidget::setId));
    method("getId", make_member_binding(&UIWidget::getId));
    method("getSource", make_member_binding(&UIWidget::getSource));
    method("setParent", make_member_binding(&UIWidget::setParent));
    method("getParent", make_member_binding(&UIWidget::getParent));
    method("setEnabled", make_member_binding(&UIWidget::setEnabled));
    method("setVisible", make_member_binding(&UIWidget::setVisible));
    method("setOn", make_member_binding(&UIWidget::setOn));
    method("setChecked", make_member_binding(&UIWidget::setChecked));
    method("setFocusable", make_member_binding(&UIWidget::setFocusable));
    method("setPhantom", make_member_binding(&UIWidget::setPhantom));
    method("setDraggable", make_member_binding(&UIWidget::setDraggable));
    method("setFixedSize", make_member_binding(&UIWidget::setFixedSize));
    method("setClipping", make_member_binding(&UIWidget::setClipping));
    method("setAutoFocusPolicy", make_member_binding(&UIWidget::setAutoFocusPolicy));
    method("getAutoFocusPolicy", make_member_binding(&UIWidget::getAutoFocusPolicy));
    method("setLastFocusReason", make_member_binding(&UIWidget::setLastFocusReason));
    method("getLastFocusReason", make_member_binding(&UIWidget::getLastFocusReason));
    method("setVirtualOffset", make_member_binding(&UIWidget::setVirtualOffset));
    method("getVirtualOffset", make_member_binding(&UIWidget::getVirtualOffset));
    method("getLastClickPosition", make_member_binding(&UIWidget::getLastClickPosition));
    method("show", make_member_binding(&UIWidget::show));
    method("hide", make_member_binding(&UIWidget::hide));
    method("setClickSound", make_member_binding(&UIWidget::setClickSound));
    method("addSound", make_member_binding(&UIWidget::addSound));
    method("removeSound", make_member_binding(&UIWidget::removeSound));

    // States.
    method("isActive", make_member_binding(&UIWidget::isActive));
    method("isFocused", make_member_binding(&UIWidget::isFocused));
    method("isHovered", make_member_binding(&UIWidget::isHovered));
    method("isPressed", make_member_binding(&UIWidget::isPressed));
    method("isDisabled", make_member_binding(&UIWidget::isDisabled));
    method("isEnabled", make_member_binding(&UIWidget::isEnabled));
    method("isChecked", make_member_binding(&UIWidget::isChecked));
    method("isOn", make_member_binding(&UIWidget::isOn));
    method("isFirst", make_member_binding(&UIWidget::isFirst));
    method("isMiddle", make_member_binding(&UIWidget::isMiddle));
    method("isLast", make_member_binding(&UIWidget::isLast));
    method("isAlternate", make_member_binding(&UIWidget::isAlternate));
    method("isDragging", make_member_binding(&UIWidget::isDragging));
    method("isHidden", make_member_binding(&UIWidget::isHidden));
    method("isVisible", make_member_binding(&UIWidget::isVisible));
    method("isExplicitlyEnabled", make_member_binding(&UIWidget::isExplicitlyEnabled));
    method("isExplicitlyVisible", make_member_binding(&UIWidget::isExplicitlyVisible));
    method("isFocusable", make_member_binding(&UIWidget::isFocusable));
    method("isPhantom", make_member_binding(&UIWidget::isPhantom));
    method("isDraggable", make_member_binding(&UIWidget::isDraggable));
    method("isFixedSize", make_member_binding(&UIWidget::isFixedSize));
    method("isClipping", make_member_binding(&UIWidget::isClipping));

    // The tree and focus.
    method("addChild", make_member_binding(&UIWidget::addChild));
    method("insertChild", make_member_binding(&UIWidget::insertChild));
    method("removeChild", make_member_binding(&UIWidget::removeChild));
    method("removeChildByIndex", make_member_binding(&UIWidget::removeChildByIndex));
    method("focusChild", make_member_binding(&UIWidget::focusChild));
    method("focusNextChild", make_member_binding(&UIWidget::focusNextChild));
    method("focusPreviousChild", make_member_binding(&UIWidget::focusPreviousChild));
    method("focus", make_member_binding(&UIWidget::focus));
    method("lowerChild", make_member_binding(&UIWidget::lowerChild));
    method("raiseChild", make_member_binding(&UIWidget::raiseChild));
    method("moveChildToIndex", make_member_binding(&UIWidget::moveChildToIndex));
    method("reorderChildren", make_member_binding(&UIWidget::reorderChildren));
    method("lockChild", make_member_binding(&UIWidget::lockChild));
    method("unlockChild", make_member_binding(&UIWidget::unlockChild));
    method("lock", make_member_binding(&UIWidget::lock));
    method("unlock", make_member_binding(&UIWidget::unlock));
    method("lower", make_member_binding(&UIWidget::lower));
    method("raise", make_member_binding(&UIWidget::raise));
    method("grabMouse", make_member_binding(&UIWidget::grabMouse));
    method("ungrabMouse", make_member_binding(&UIWidget::ungrabMouse));
    method("grabKeyboard", make_member_binding(&UIWidget::grabKeyboard));
    method("ungrabKeyboard", make_member_binding(&UIWidget::ungrabKeyboard));
    method("destroyChildren", make_member_binding(&UIWidget::destroyChildren));
    method("removeChildren", make_member_binding(&UIWidget::removeChildren));
    method("hideChildren", make_member_binding(&UIWidget::hideChildren));
    method("showChildren", make_member_binding(&UIWidget::showChildren));
    method("getChildren", make_member_binding(&UIWidget::getChildren));
    method("getChildCount", make_member_binding(&UIWidget::getChildCount));
    method("getChildIndex", make_member_binding(&UIWidget::getChildIndex));
    method("getFocusedChild", make_member_binding(&UIWidget::getFocusedChild));

    // Geometry and layouts.
    method("setRect", make_member_binding(&UIWidget::setRect));
    method("getRect", make_member_binding(&UIWidget::getRect));
    method("resize", make_member_binding(&UIWidget::resize));
    method("setSize", make_member_binding(&UIWidget::setSize));
    method("getX", make_member_binding(&UIWidget::getX));
    method("getY", make_member_binding(&UIWidget::getY));
    method("getWidth", make_member_binding(&UIWidget::getWidth));
    method("getHeight", make_member_binding(&UIWidget::getHeight));
    method("getSize", make_member_binding(&UIWidget::getSize));
    method("containsPoint", make_member_binding(&UIWidget::containsPoint));
    method("bindRectToParent", make_member_binding(&UIWidget::bindRectToParent));
    method("setMinWidth", make_member_binding(&UIWidget::setMinWidth));
    method("setMaxWidth", make_member_binding(&UIWidget::setMaxWidth));
    method("setMinHeight", make_member_binding(&UIWidget::setMinHeight));
    method("setMaxHeight", make_member_binding(&UIWidget::setMaxHeight));
    method("setMinSize", make_member_binding(&UIWidget::setMinSize));
    method("setMaxSize", make_member_binding(&UIWidget::setMaxSize));
    method("getMinWidth", make_member_binding(&UIWidget::getMinWidth));
    method("getMaxWidth", make_member_binding(&UIWidget::getMaxWidth));
    method("getMinHeight", make_member_binding(&UIWidget::getMinHeight));
    method("getMaxHeight", make_member_binding(&UIWidget::getMaxHeight));
    method("setMarginTop", make_member_binding(&UIWidget::setMarginTop));
    method("setMarginRight", make_member_binding(&UIWidget::setMarginRight));
    method("setMarginBottom", make_member_binding(&UIWidget::setMarginBottom));
    method("setMarginLeft", make_member_binding(&UIWidget::setMarginLeft));
    method("setPaddingTop", make_member_binding(&UIWidget::setPaddingTop));
    method("setPaddingRight", make_member_binding(&UIWidget::setPaddingRight));
    method("setPaddingBottom", make_member_binding(&UIWidget::setPaddingBottom));
    method("setPaddingLeft", make_member_binding(&UIWidget::setPaddingLeft));
    method("getMarginTop", make_member_binding(&UIWidget::getMarginTop));
    method("getPaddingTop", make_member_binding(&UIWidget::getPaddingTop));
    method("setLayout", make_member_binding(&UIWidget::setLayout));
    method("getLayout", make_member_binding(&UIWidget::getLayout));
    method("updateLayout", make_member_binding(&UIWidget::updateLayout));
    method("updateParentLayout", make_member_binding(&UIWidget::updateParentLayout));
    method("addAnchor", make_member_binding(&UIWidget::addAnchor));
    method("removeAnchor", make_member_binding(&UIWidget::removeAnchor));
    method("centerIn", make_member_binding(&UIWidget::centerIn));
    method("fill", make_member_binding(&UIWidget::fill));
    method("breakAnchors", make_member_binding(&UIWidget::breakAnchors));
    method("setStyle", make_member_binding(&UIWidget::setStyle));
    method("getStyleName", make_member_binding(&UIWidget::getStyleName));

    // Queries.
    method("getPaddingRect", make_member_binding(&UIWidget::getPaddingRect));
    method("getMarginRect", make_member_binding(&UIWidget::getMarginRect));
    method("getChildrenRect", make_member_binding(&UIWidget::getChildrenRect));
    method("containsMarginPoint", make_member_binding(&UIWidget::containsMarginPoint));
    method("containsPaddingPoint", make_member_binding(&UIWidget::containsPaddingPoint));
    method("hasChild", make_member_binding(&UIWidget::hasChild));
    method("isChildLocked", make_member_binding(&UIWidget::isChildLocked));
    method("getRootParent", make_member_binding(&UIWidget::getRootParent));
    method("getChildAfter", make_member_binding(&UIWidget::getChildAfter));
    method("getChildBefore", make_member_binding(&UIWidget::getChildBefore));
    method("getChildByIndex", make_member_binding(&UIWidget::getChildByIndex));
    method("getLastChild", make_member_binding(&UIWidget::getLastChild));
    method("getChildById", make_member_binding(&UIWidget::getChildById));
    method("getHoveredChild", make_member_binding(&UIWidget::getHoveredChild));
    method("isChildHovered", make_member_binding(&UIWidget::isChildHovered));
    method("getAnchoredLayout", make_member_binding(&UIWidget::getAnchoredLayout));
    method("hasAnchoredLayout", make_member_binding(&UIWidget::hasAnchoredLayout));
    method("getAnchors", make_member_binding(&UIWidget::getAnchors));
    method("getAnchorType", make_member_binding(&UIWidget::getAnchorType));
    method("getNextWidget", make_member_binding(&UIWidget::getNextWidget));
    method("getPrevWidget", make_member_binding(&UIWidget::getPrevWidget));
    method("getChildByPos", make_member_binding(&UIWidget::getChildByPos));
    method("getChildByState", make_member_binding(&UIWidget::getChildByState));
    method("getChildByStyleName", make_member_binding(&UIWidget::getChildByStyleName));
    method("recursiveGetChildById", make_member_binding(&UIWidget::recursiveGetChildById));
    method("recursiveGetChildByPos", make_member_binding(&UIWidget::recursiveGetChildByPos));
    method("recursiveGetChildByState", make_member_binding(&UIWidget::recursiveGetChildByState));
    method("recursiveGetChildren", make_member_binding(&UIWidget::recursiveGetChildren));
    method("recursiveGetChildrenByPos", make_member_binding(&UIWidget::recursiveGetChildrenByPos));
    method("recursiveGetChildrenByMarginPos", make_member_binding(&UIWidget::recursiveGetChildrenByMarginPos));
    method("recursiveGetChildrenByState", make_member_binding(&UIWidget::recursiveGetChildrenByState));
    method("recursiveGetChildrenByStyleName", make_member_binding(&UIWidget::recursiveGetChildrenByStyleName));
    method("getNearestChild", make_member_binding(&UIWidget::getNearestChild));
    method("backwardsGetWidgetById", make_member_binding(&UIWidget::backwardsGetWidgetById));

    // Layouts.
    g_lua.registerClass<UILayout>();
    const auto layoutMethod = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UILayout>(name, function); };
    layoutMethod("update", make_member_binding(&UILayout::update));
    layoutMethod("updateLater", make_member_binding(&UILayout::updateLater));
    layoutMethod("addWidget", make_member_binding(&UILayout::addWidget));
    layoutMethod("removeWidget", make_member_binding(&UILayout::removeWidget));
    layoutMethod("disableUpdates", make_member_binding(&UILayout::disableUpdates));
    layoutMethod("enableUpdates", make_member_binding(&UILayout::enableUpdates));
    layoutMethod("setParent", make_member_binding(&UILayout::setParent));
    layoutMethod("getParentWidget", make_member_binding(&UILayout::getParentWidget));
    layoutMethod("isUpdateDisabled", make_member_binding(&UILayout::isUpdateDisabled));
    layoutMethod("isUpdating", make_member_binding(&UILayout::isUpdating));
    layoutMethod("isUIAnchorLayout", make_member_binding(&UILayout::isUIAnchorLayout));
    layoutMethod("isUIBoxLayout", make_member_binding(&UILayout::isUIBoxLayout));
    layoutMethod("isUIHorizontalLayout", make_member_binding(&UILayout::isUIHorizontalLayout));
    layoutMethod("isUIVerticalLayout", make_member_binding(&UILayout::isUIVerticalLayout));
    layoutMethod("isUIGridLayout", make_member_binding(&UILayout::isUIGridLayout));

    g_lua.registerClass<UIAnchorLayout, UILayout>();
    g_lua.registerClassStatic<UIAnchorLayout>("create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIAnchorLayout>(parent); }));
    g_lua.registerClassMethod<UIAnchorLayout>("removeAnchors", make_member_binding(&UIAnchorLayout::removeAnchors));
    g_lua.registerClassMethod<UIAnchorLayout>("centerIn", make_member_binding(&UIAnchorLayout::centerIn));
    g_lua.registerClassMethod<UIAnchorLayout>("fill", make_member_binding(&UIAnchorLayout::fill));

    g_lua.registerClass<UIBoxLayout, UILayout>();
    g_lua.registerClassMethod<UIBoxLayout>("setSpacing", make_member_binding(&UIBoxLayout::setSpacing));
    g_lua.registerClassMethod<UIBoxLayout>("setFitChildren", make_member_binding(&UIBoxLayout::setFitChildren));

    g_lua.registerClass<UIVerticalLayout, UIBoxLayout>();
    g_lua.registerClassStatic<UIVerticalLayout>("create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIVerticalLayout>(parent); }));
    g_lua.registerClassMethod<UIVerticalLayout>("setAlignBottom", make_member_binding(&UIVerticalLayout::setAlignBottom));
    g_lua.registerClassMethod<UIVerticalLayout>("isAlignBottom", make_member_binding(&UIVerticalLayout::isAlignBottom));

    g_lua.registerClass<UIHorizontalLayout, UIBoxLayout>();
    g_lua.registerClassStatic<UIHorizontalLayout>("create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIHorizontalLayout>(parent); }));
    g_lua.registerClassMethod<UIHorizontalLayout>("setAlignRight", make_member_binding(&UIHorizontalLayout::setAlignRight));

    g_lua.registerClass<UIGridLayout, UILayout>();
    g_lua.registerClassStatic<UIGridLayout>("create", make_callable_binding([](const UIWidgetPtr& parent) { return std::make_shared<UIGridLayout>(parent); }));
    const auto gridMethod = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UIGridLayout>(name, function); };
    gridMethod("setCellSize", make_member_binding(&UIGridLayout::setCellSize));
    gridMethod("setCellWidth", make_member_binding(&UIGridLayout::setCellWidth));
    gridMethod("setCellHeight", make_member_binding(&UIGridLayout::setCellHeight));
    gridMethod("setCellSpacing", make_member_binding(&UIGridLayout::setCellSpacing));
    gridMethod("setNumColumns", make_member_binding(&UIGridLayout::setNumColumns));
    gridMethod("setNumLines", make_member_binding(&UIGridLayout::setNumLines));
    gridMethod("setFlow", make_member_binding(&UIGridLayout::setFlow));
    gridMethod("getCellSize", make_member_binding(&UIGridLayout::getCellSize));
    gridMethod("getCellSpacing", make_member_binding(&UIGridLayout::getCellSpacing));
    gridMethod("getNumColumns", make_member_binding(&UIGridLayout::getNumColumns));
    gridMethod("getNumLines", make_member_binding(&UIGridLayout::getNumLines));

    registerUiParticles();
    registerUiQrCode();
}

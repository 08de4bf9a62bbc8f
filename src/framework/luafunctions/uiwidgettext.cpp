#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiwidget.h>

// The widget's text, fonts, coloured text and text events.
void luafunctions::registerUiWidgetText()
{
    using luabinder::make_member_binding;
    const auto method = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UIWidget>(name, function); };

    method("setText", make_member_binding(&UIWidget::setText));
    method("getText", make_member_binding(&UIWidget::getText));
    method("getDrawText", make_member_binding(&UIWidget::getDrawText));
    method("clearText", make_member_binding(&UIWidget::clearText));
    method("setColoredText", make_member_binding(&UIWidget::setColoredText));
    method("setTextAlign", make_member_binding(&UIWidget::setTextAlign));
    method("getTextAlign", make_member_binding(&UIWidget::getTextAlign));
    method("getTextSize", make_member_binding(&UIWidget::getTextSize));
    method("resizeToText", make_member_binding(&UIWidget::resizeToText));
    method("isTextHorizontalAutoResize", make_member_binding(&UIWidget::isTextHorizontalAutoResize));
    method("isTextVerticalAutoResize", make_member_binding(&UIWidget::isTextVerticalAutoResize));
    method("getFont", make_member_binding(&UIWidget::getFont));
    method("setFont", make_member_binding(&UIWidget::setFont));
    method("setTTFFont", make_member_binding(&UIWidget::setTTFFont));
    method("setStroke", make_member_binding(&UIWidget::setStroke));
    method("getTextByPos", make_member_binding(&UIWidget::getTextByPos));
    method("setEventListener", make_member_binding(&UIWidget::setEventListener));
    method("removeEventListener", make_member_binding(&UIWidget::removeEventListener));
    method("hasEventListener", make_member_binding(&UIWidget::hasEventListener));
}

#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/luafunctions/uivalues.h>
#include <framework/ui/uiwidget.h>

// UIWidget's text: content, alignment, wrapping and sizing, fonts and outline;
// the shader setter sits among them in the registration order.
[[gnu::cold]] void luafunctions::registerUiWidgetText()
{
    using luabinder::make_member_binding;
    const auto method = [](std::string_view name, LuaCppFunction function) { bindMember("UIWidget", name, std::move(function)); };

    method("resizeToText", make_member_binding(&UIWidget::resizeToText));
    method("clearText", make_member_binding(&UIWidget::clearText));
    method("setText", make_member_binding(&UIWidget::setText));
    method("setColoredText", make_member_binding(&UIWidget::setColoredText));
    method("setTextAlign", make_member_binding(&UIWidget::setTextAlign));
    method("setTextOffset", make_member_binding(&UIWidget::setTextOffset));
    method("setTextWrap", make_member_binding(&UIWidget::setTextWrap));
    method("setTextAutoResize", make_member_binding(&UIWidget::setTextAutoResize));
    method("setTextVerticalAutoResize", make_member_binding(&UIWidget::setTextVerticalAutoResize));
    method("setTextHorizontalAutoResize", make_member_binding(&UIWidget::setTextHorizontalAutoResize));
    method("setFont", make_member_binding(&UIWidget::setFont));
    method("setFontScale", make_member_binding(&UIWidget::setFontScale));
    method("setTTFFont", make_member_binding(&UIWidget::setTTFFont));
    method("setStroke", make_member_binding(&UIWidget::setStroke));
    method("setShader", make_member_binding(&UIWidget::setShader));
    method("getText", make_member_binding(&UIWidget::getText));
    method("getDrawText", make_member_binding(&UIWidget::getDrawText));
    method("getTextAlign", make_member_binding(&UIWidget::getTextAlign));
    method("getTextOffset", make_member_binding(&UIWidget::getTextOffset));
    method("getFont", make_member_binding(&UIWidget::getFont));
    method("getTextSize", make_member_binding(&UIWidget::getTextSize));
}

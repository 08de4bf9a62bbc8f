#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/luafunctions/uivalues.h>
#include <framework/ui/uiwidget.h>

// UIWidget getters beyond the catalogue, kept for the scripts that already
// call them; they follow the catalogue's members.
[[gnu::cold]] void luafunctions::registerUiWidgetExtras()
{
    using luabinder::make_member_binding;
    const auto method = [](std::string_view name, LuaCppFunction function) { bindMember("UIWidget", name, std::move(function)); };

    method("getBackgroundDrawOrder", make_member_binding(&UIWidget::getBackgroundDrawOrder));
    method("getBorderDrawOrder", make_member_binding(&UIWidget::getBorderDrawOrder));
    method("getIconDrawOrder", make_member_binding(&UIWidget::getIconDrawOrder));
    method("getImageDrawOrder", make_member_binding(&UIWidget::getImageDrawOrder));
    method("getTextDrawOrder", make_member_binding(&UIWidget::getTextDrawOrder));
    method("isImageRepeated", make_member_binding(&UIWidget::isImageRepeated));
    method("isImageBordered", make_member_binding(&UIWidget::isImageBordered));
    method("getFontScale", make_member_binding(&UIWidget::getFontScale));
    method("getTextOverflowLength", make_member_binding(&UIWidget::getTextOverflowLength));
    method("getTextOverflowCharacter", make_member_binding(&UIWidget::getTextOverflowCharacter));
    method("isTextHorizontalAutoResize", make_member_binding(&UIWidget::isTextHorizontalAutoResize));
    method("isTextVerticalAutoResize", make_member_binding(&UIWidget::isTextVerticalAutoResize));
    method("getPlacement", make_member_binding(&UIWidget::getPlacement));
    method("getHtmlDocumentId", make_member_binding(&UIWidget::getHtmlDocumentId));
}

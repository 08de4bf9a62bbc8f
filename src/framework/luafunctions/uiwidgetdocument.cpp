#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/luafunctions/uivalues.h>
#include <framework/ui/uiwidget.h>

// The end of UIWidget's run: the shader test, siblings, the operations on
// widgets of HTML documents, draw orders, selectors, text events and overflow.
[[gnu::cold]] void luafunctions::registerUiWidgetDocument()
{
    using luabinder::make_member_binding;
    const auto method = [](std::string_view name, LuaCppFunction function) { bindMember("UIWidget", name, std::move(function)); };

    method("hasShader", make_member_binding(&UIWidget::hasShader));
    method("disableUpdateTemporarily", make_member_binding(&UIWidget::disableUpdateTemporarily));
    method("getNextWidget", make_member_binding(&UIWidget::getNextWidget));
    method("getPrevWidget", make_member_binding(&UIWidget::getPrevWidget));
    method("hasAnchoredLayout", make_member_binding(&UIWidget::hasAnchoredLayout));
    method("isOnHtml", make_member_binding(&UIWidget::isOnHtml));
    method("append", make_member_binding(&UIWidget::append));
    method("prepend", make_member_binding(&UIWidget::prepend));
    method("insert", make_member_binding(&UIWidget::insert));
    method("html", make_member_binding(&UIWidget::html));
    method("remove", make_member_binding(&UIWidget::remove));
    method("getHtmlId", make_member_binding(&UIWidget::getHtmlId));
    method("setBackgroundDrawOrder", make_member_binding(&UIWidget::setBackgroundDrawOrder));
    method("setImageDrawOrder", make_member_binding(&UIWidget::setImageDrawOrder));
    method("setIconDrawOrder", make_member_binding(&UIWidget::setIconDrawOrder));
    method("setTextDrawOrder", make_member_binding(&UIWidget::setTextDrawOrder));
    method("setBorderDrawOrder", make_member_binding(&UIWidget::setBorderDrawOrder));
    method("querySelectorAll", make_member_binding(&UIWidget::querySelectorAll));
    method("querySelector", make_member_binding(&UIWidget::querySelector));
    method("getTextByPos", make_member_binding(&UIWidget::getTextByPos));
    method("setEventListener", make_member_binding(&UIWidget::setEventListener));
    method("removeEventListener", make_member_binding(&UIWidget::removeEventListener));
    method("hasEventListener", make_member_binding(&UIWidget::hasEventListener));
    method("setTextOverflowLength", make_member_binding(&UIWidget::setTextOverflowLength));
    method("setTextOverflowCharacter", make_member_binding(&UIWidget::setTextOverflowCharacter));
}

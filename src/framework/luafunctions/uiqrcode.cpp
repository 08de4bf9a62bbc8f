#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiqrcode.h>

BRISQUEL_LUA_CLASS_TEXT(UIQrCode);

// The QR-code widget.
[[gnu::cold]] void luafunctions::registerUiQrCode()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    declareClass("UIQrCode", "UIWidget");
    bindStatic("UIQrCode", "create", make_callable_binding([] { return std::make_shared<UIQrCode>(); }));
    bindMember("UIQrCode", "getCode", make_member_binding(&UIQrCode::getCode));
    bindMember("UIQrCode", "getCodeBorder", make_member_binding(&UIQrCode::getCodeBorder));
    bindMember("UIQrCode", "setCode", make_member_binding(&UIQrCode::setCode));
    bindMember("UIQrCode", "setCodeBorder", make_member_binding(&UIQrCode::setCodeBorder));
}

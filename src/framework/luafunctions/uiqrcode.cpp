#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiqrcode.h>

BRISQUEL_LUA_CLASS_TEXT(UIQrCode);

// The QR-code widget.
void luafunctions::registerUiQrCode()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    g_lua.registerClass<UIQrCode, UIWidget>();
    g_lua.registerClassStatic<UIQrCode>("create", make_callable_binding([] { return std::make_shared<UIQrCode>(); }));
    g_lua.registerClassMethod<UIQrCode>("setCode", make_member_binding(&UIQrCode::setCode));
    g_lua.registerClassMethod<UIQrCode>("getCode", make_member_binding(&UIQrCode::getCode));
    g_lua.registerClassMethod<UIQrCode>("setCodeBorder", make_member_binding(&UIQrCode::setCodeBorder));
    g_lua.registerClassMethod<UIQrCode>("getCodeBorder", make_member_binding(&UIQrCode::getCodeBorder));
}

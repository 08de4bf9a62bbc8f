#include <memory>

#include <framework/http/loginanswervalue.h>
#include <framework/http/loginhttp.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

BRISQUEL_LUA_CLASS_TEXT(LoginHttp);

// LoginHttp: the login screen's JSON login object.
[[gnu::cold]] void luafunctions::registerLogin()
{
    g_lua.registerClass<LoginHttp>();
    g_lua.registerClassStatic<LoginHttp>("create", luabinder::make_callable_binding([] { return std::make_shared<LoginHttp>(); }));
    g_lua.registerClassMethod<LoginHttp>("httpLogin", luabinder::make_member_binding(&LoginHttp::httpLogin));
    g_lua.registerClassMethod<LoginHttp>("cancel", luabinder::make_member_binding(&LoginHttp::cancel));
    // JSON null in the answer that loginSuccess hands the scripts decoded.
    g_lua.getGlobal("LoginHttp");
    g_lua.pushLightUserdata(LoginAnswerValue::null());
    g_lua.setField("null");
    g_lua.pop();
}

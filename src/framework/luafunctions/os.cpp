#include <framework/luafunctions/frameworkbindings.h>

#include <cstdlib>

#include <framework/app/graphicalapplication.h>
#include <framework/luaengine/luainterface.h>

// os.exit: the C library's exit() would destroy the engine under its own
// threads (the script runs on the logic thread). It asks the application to
// stop through its orderly exit instead, with the status the script gives
// (true or nothing: success, false: failure, a number: that status); the
// script goes on until it returns to the engine.
[[gnu::cold]] void luafunctions::registerOs()
{
    g_lua.registerClassFunction("os", "exit", [](LuaInterface* lua) {
        int code = EXIT_SUCCESS;
        if (lua->stackSize() >= 1) {
            if (lua->isBoolean(1))
                code = lua->toBoolean(1) ? EXIT_SUCCESS : EXIT_FAILURE;
            else if (lua->isNumber(1))
                code = static_cast<int>(lua->toInteger(1));
        }
        lua->pop(lua->stackSize());
        g_app.setExitCode(code);
        g_app.exit();
        return 0;
    });
}

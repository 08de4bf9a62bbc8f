// What the interface's files share: the registry references made with each
// state, the file names of scripts, and the note to the address sanitizer
// before a Lua error unwinds native frames.

#pragma once

#include <string>
#include <string_view>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISQUEL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRISQUEL_ASAN 1
#endif
#ifdef BRISQUEL_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace luaengine::shared
{
    // The error handler of protected calls, made once per state.
    extern int g_errorHandlerRef;
    // Object values for calls into their fields, by object address; weak, so
    // an object's value still goes when nothing else holds it.
    extern int g_callValuesRef;
    // The metatable keys of a class's getters and methods, as kept Lua strings.
    extern int g_fieldMethodsKeyRef;
    extern int g_methodsKeyRef;

    // Drops the kept global-field keys, with the state their references live in.
    void clearGlobalFieldKeys();

    bool isFileType(std::string_view name, std::string_view type);
    std::string guessFilePath(const std::string& name, std::string_view type);

    // A Lua error unwinds native frames without the C++ runtime knowing: tell the
    // address sanitizer, as a C++ throw would, so that no stale stack poison stays.
    inline void beforeLuaUnwind()
    {
#ifdef BRISQUEL_ASAN
        __asan_handle_no_return();
#endif
    }
}

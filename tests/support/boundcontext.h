#pragma once

#include <framework/app/applicationcontext.h>
#include <framework/luafunctions/frameworkbindings.h>

namespace testsupport
{
    // Binds the framework's functions when the application starts, as main does.
    template<typename Context = ApplicationContext, typename... Args>
    Context* boundContext(Args&&... args)
    {
        auto* context = new Context(std::forward<Args>(args)...);
        context->setLuaRegistration(&luafunctions::registerFramework);
        return context;
    }
}

#include "uishaders.h"

#include <utility>

#include <framework/graphics/shadermanager.h>

namespace
{
    uishaders::Resolver& resolver()
    {
        static uishaders::Resolver instance;
        return instance;
    }
}

void uishaders::setResolver(Resolver newResolver) { resolver() = std::move(newResolver); }

PainterShaderProgramPtr uishaders::find(const std::string& name) { return resolver() ? resolver()(name) : g_shaders.getShader(name); }

#include "uishaders.h"

#include <utility>

namespace
{
    uishaders::Resolver& resolver()
    {
        static uishaders::Resolver instance;
        return instance;
    }
}

void uishaders::setResolver(Resolver newResolver) { resolver() = std::move(newResolver); }

PainterShaderProgramPtr uishaders::find(const std::string& name) { return resolver() ? resolver()(name) : nullptr; }

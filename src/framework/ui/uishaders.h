#pragma once

#include <functional>
#include <string>

#include <framework/graphics/paintershaderprogram.h>

// How a widget finds the shader program registered under a name. The shader
// registry answers once it is handed in; until then no name has a program.
namespace uishaders
{
    using Resolver = std::function<PainterShaderProgramPtr(const std::string& name)>;

    void setResolver(Resolver resolver);
    PainterShaderProgramPtr find(const std::string& name);
}

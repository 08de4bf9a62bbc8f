#pragma once

#include <functional>
#include <string>

#include <framework/graphics/paintershaderprogram.h>

// How a widget finds the shader program registered under a name: the shader
// manager answers, unless a resolver was handed in (tests give their own).
namespace uishaders
{
    using Resolver = std::function<PainterShaderProgramPtr(const std::string& name)>;

    void setResolver(Resolver resolver);
    PainterShaderProgramPtr find(const std::string& name);
}

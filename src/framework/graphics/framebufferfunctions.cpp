#include "framebufferfunctions.h"

// Set before any code runs: the core entry points, until a context says otherwise.
constinit FramebufferFunctions g_framebufferFunctions = FramebufferFunctions::core();

namespace
{
    template<typename Function>
    Function lookUp(const FramebufferFunctions::Lookup& lookup, const char* name)
    {
        return reinterpret_cast<Function>(lookup(name));
    }
}

FramebufferFunctions FramebufferFunctions::ext(const Lookup& lookup)
{
    if (!lookup)
        return {};
    FramebufferFunctions functions{
        lookUp<PFNGLGENFRAMEBUFFERSPROC>(lookup, "glGenFramebuffersEXT"),
        lookUp<PFNGLDELETEFRAMEBUFFERSPROC>(lookup, "glDeleteFramebuffersEXT"),
        lookUp<PFNGLBINDFRAMEBUFFERPROC>(lookup, "glBindFramebufferEXT"),
        lookUp<PFNGLFRAMEBUFFERTEXTURE2DPROC>(lookup, "glFramebufferTexture2DEXT"),
        lookUp<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(lookup, "glCheckFramebufferStatusEXT"),
        lookUp<PFNGLGENERATEMIPMAPPROC>(lookup, "glGenerateMipmapEXT"),
    };
    return functions.isComplete() ? functions : FramebufferFunctions{};
}

bool FramebufferFunctions::isComplete() const
{
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D && checkFramebufferStatus && generateMipmap;
}

FramebufferFunctions::Source FramebufferFunctions::select(std::string_view extensions, std::string_view version, const Lookup& lookup)
{
    switch (choose(extensions, version)) {
    case Source::Core: g_framebufferFunctions = core(); return Source::Core;
    case Source::Ext: g_framebufferFunctions = ext(lookup); return g_framebufferFunctions.isComplete() ? Source::Ext : Source::None;
    case Source::None: break;
    }
    g_framebufferFunctions = {};
    return Source::None;
}

FramebufferFunctions::Source FramebufferFunctions::choose(std::string_view extensions, std::string_view version)
{
    if (majorVersion(version) >= 3 || hasExtension(extensions, "GL_ARB_framebuffer_object"))
        return Source::Core;
    if (hasExtension(extensions, "GL_EXT_framebuffer_object"))
        return Source::Ext;
    return Source::None;
}

bool FramebufferFunctions::hasExtension(std::string_view extensions, std::string_view name)
{
    if (name.empty())
        return false;
    for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || extensions[at - 1] == ' ') && (end == extensions.size() || extensions[end] == ' '))
            return true;
    }
    return false;
}

int FramebufferFunctions::majorVersion(std::string_view version)
{
    int major = 0;
    for (const char c : version) {
        if (c < '0' || c > '9')
            break;
        // A driver's string names a small number; more digits than that are not one.
        if (major > 1000)
            return 0;
        major = major * 10 + (c - '0');
    }
    return major;
}

#pragma once

#include <functional>
#include <string_view>

#include "opengl.h"

// The frame-buffer object entry points, called through this table: the core
// ones, or on a driver that has only GL_EXT_framebuffer_object its EXT forms,
// which the GL library does not export and the window's context looks up.
// Filled by Graphics::init and called by the frame-buffer and texture code,
// on the main thread.
struct FramebufferFunctions
{
    enum class Source { Core, Ext, None };
    // The context's entry point of a name, or null.
    using Lookup = std::function<void*(const char*)>;

    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    // Part of the same extensions.
    PFNGLGENERATEMIPMAPPROC generateMipmap;

    static constexpr FramebufferFunctions core()
    {
        return { glGenFramebuffers, glDeleteFramebuffers, glBindFramebuffer, glFramebufferTexture2D, glCheckFramebufferStatus, glGenerateMipmap };
    }
    // The EXT forms through the lookup; all null when one of them is missing.
    static FramebufferFunctions ext(const Lookup& lookup);
    bool isComplete() const;

    // Fills g_framebufferFunctions for a context of these strings: None, the
    // table left empty, when it has no frame-buffer objects or when the
    // lookup lacks one of its EXT forms.
    static Source select(std::string_view extensions, std::string_view version, const Lookup& lookup);
    // Which entry points a context offers, from its GL_EXTENSIONS and
    // GL_VERSION strings: the core ones from GL 3.0 or with
    // GL_ARB_framebuffer_object.
    static Source choose(std::string_view extensions, std::string_view version);
    // Whether the space-separated list holds the name as a whole entry.
    static bool hasExtension(std::string_view extensions, std::string_view name);
    // The major number a GL_VERSION string begins with, or 0.
    static int majorVersion(std::string_view version);
};

extern FramebufferFunctions g_framebufferFunctions;

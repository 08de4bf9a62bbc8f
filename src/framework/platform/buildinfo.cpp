#include "buildinfo.h"

#include <fmt/format.h>

std::string BuildInfo::getCompiler()
{
#if defined(__clang__)
    return fmt::format("Clang {}.{}.{}", __clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return fmt::format("GCC {}.{}.{}", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
    return "unknown";
#endif
}

std::string BuildInfo::getDate() { return __DATE__; }

std::string BuildInfo::getType()
{
#if defined(BRISQUEL_BUILD_TYPE)
    return BRISQUEL_BUILD_TYPE;
#elif defined(NDEBUG)
    return "Release";
#else
    return "Debug";
#endif
}

std::string BuildInfo::getArch()
{
#if defined(__x86_64__)
    return "x64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "x86";
#else
    return "unknown";
#endif
}

std::string BuildInfo::getVersion()
{
#if defined(BRISQUEL_VERSION)
    return BRISQUEL_VERSION;
#else
    return "unknown";
#endif
}

std::string BuildInfo::getCommit()
{
#if defined(BRISQUEL_COMMIT)
    return BRISQUEL_COMMIT;
#else
    return "unknown";
#endif
}

std::string BuildInfo::getRevision()
{
#if defined(BRISQUEL_REVISION)
    return BRISQUEL_REVISION;
#else
    return "unknown";
#endif
}

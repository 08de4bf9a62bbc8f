// Game setup fuzz target: any text read as the setup file into GameConfig.
// Invariant: reading either succeeds or throws the markup error, and the
// values the game divides by are never 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <client/base/gameconfig.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal);
        return true;
    }();
    (void)quiet;

    GameConfig config;
    try {
        config.readSetup(QVMLDocument::parseText(std::string(reinterpret_cast<const char*>(data), size), "/data/setup.qvml"));
    } catch (const QVMLException&) {
    }
    if (config.getSpriteSize() == 0 || config.getItemTicksPerFrame() == 0 || config.getEffectTicksPerFrame() == 0 ||
        config.getMissileTicksPerFrame() == 0 || config.getInvisibleTicksPerFrame() == 0)
        std::abort();
    return 0;
}

// Particle descriptors from text: types register or the framework's exception
// ends the import, and every effect that can be made runs a few bounded steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include <framework/core/eventdispatcher.h>
#include <framework/graphics/particlemanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/random.h>

#include "support/scratchfiles.h"

namespace
{
    float s_now = 0;
}

// Particle types name their textures: "dot.png" of the seeds is there. The
// graphics dispatcher is closed, so the uploads a type asks for are dropped
// instead of piling up without a GL context.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratchfiles::mount();
    scratchfiles::write("fuzz/dot.png", scratchfiles::pngPicture(16, 16, 4));
    g_graphicsDispatcher.shutdown();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    stdext::randomEngine().seed(1);
    s_now = 0;
    g_particles.setClock([] { return s_now; });
    try {
        g_particles.importTypes(QVMLDocument::parseText(text, "/fuzz/effects.qvps"));
    } catch (const stdext::exception&) {
    }
    std::vector<std::string> names;
    for (const auto& [name, type] : g_particles.getEffectsTypes())
        names.push_back(name);
    for (const std::string& name : names) {
        if (g_particles.createEffect(name)) {
            for (int i = 1; i <= 4; ++i) {
                s_now = static_cast<float>(i) * 0.25f;
                g_particles.update();
            }
        }
    }
    g_particles.terminate();
    g_textures.clearCache();
    return 0;
}

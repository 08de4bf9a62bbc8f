#include "efxfunctions.h"

#include <array>
#include <string_view>

#include <framework/sound/audiogeneration.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr std::array<std::string_view, 22> efxNames = {
        "alGenEffects", "alDeleteEffects", "alIsEffect", "alEffecti", "alEffectiv", "alEffectf", "alEffectfv",
        "alGetEffecti", "alGetEffectiv", "alGetEffectf", "alGetEffectfv", "alGenAuxiliaryEffectSlots",
        "alDeleteAuxiliaryEffectSlots", "alIsAuxiliaryEffectSlot", "alAuxiliaryEffectSloti", "alAuxiliaryEffectSlotiv",
        "alAuxiliaryEffectSlotf", "alAuxiliaryEffectSlotfv", "alGetAuxiliaryEffectSloti", "alGetAuxiliaryEffectSlotiv",
        "alGetAuxiliaryEffectSlotf", "alGetAuxiliaryEffectSlotfv",
    };

    template<typename T>
    T lookUp(std::string_view name)
    {
        return reinterpret_cast<T>(alGetProcAddress(name.data()));
    }

    EfxFunctions loadEfxFunctions()
    {
        for (const auto name : efxNames)
            if (!alGetProcAddress(name.data()))
                g_logger.error("Failed to Load Proc Address during SoundEffect ctor for preset : {}", name);

        EfxFunctions functions;
        functions.genEffects = lookUp<LPALGENEFFECTS>("alGenEffects");
        functions.deleteEffects = lookUp<LPALDELETEEFFECTS>("alDeleteEffects");
        functions.effecti = lookUp<LPALEFFECTI>("alEffecti");
        functions.effectf = lookUp<LPALEFFECTF>("alEffectf");
        functions.effectfv = lookUp<LPALEFFECTFV>("alEffectfv");
        functions.getEffecti = lookUp<LPALGETEFFECTI>("alGetEffecti");
        functions.getEffectf = lookUp<LPALGETEFFECTF>("alGetEffectf");
        functions.genAuxiliaryEffectSlots = lookUp<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
        functions.deleteAuxiliaryEffectSlots = lookUp<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
        functions.auxiliaryEffectSloti = lookUp<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
        functions.eaxReverb = alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
        return functions;
    }
}

bool EfxFunctions::complete() const
{
    return genEffects && deleteEffects && effecti && effectf && effectfv && genAuxiliaryEffectSlots &&
           deleteAuxiliaryEffectSlots && auxiliaryEffectSloti;
}

const EfxFunctions& EfxFunctions::current()
{
    // Used on the logic thread only.
    static EfxFunctions functions;
    static uint32_t loadedFor = 0;
    const uint32_t generation = audiogeneration::current();
    if (loadedFor != generation) {
        functions = loadEfxFunctions();
        loadedFor = generation;
    }
    return functions;
}

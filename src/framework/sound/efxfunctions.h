#pragma once

#include <AL/al.h>
#include <AL/efx.h>

#include <cstdint>

// The EFX entry points of the current context, looked up once per opening of
// the device. Every member may be null: callers test before they call.
struct EfxFunctions
{
    LPALGENEFFECTS genEffects{ nullptr };
    LPALDELETEEFFECTS deleteEffects{ nullptr };
    LPALEFFECTI effecti{ nullptr };
    LPALEFFECTF effectf{ nullptr };
    LPALEFFECTFV effectfv{ nullptr };
    LPALGETEFFECTI getEffecti{ nullptr };
    LPALGETEFFECTF getEffectf{ nullptr };
    LPALGENAUXILIARYEFFECTSLOTS genAuxiliaryEffectSlots{ nullptr };
    LPALDELETEAUXILIARYEFFECTSLOTS deleteAuxiliaryEffectSlots{ nullptr };
    LPALAUXILIARYEFFECTSLOTI auxiliaryEffectSloti{ nullptr };
    // The EAX reverb is offered by the implementation.
    bool eaxReverb{ false };

    // Everything an effect needs is there.
    bool complete() const;

    // The table of the current context, looked up on the first call after
    // the device was (re)opened; missing names are logged then, once.
    static const EfxFunctions& current();
};

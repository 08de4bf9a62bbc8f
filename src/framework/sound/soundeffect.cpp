#include "soundeffect.h"

#include <AL/alc.h>

#include <framework/sound/alerrortext.h>
#include <framework/sound/audiogeneration.h>
#include <framework/sound/efxfunctions.h>
#include <framework/stdext/logger.h>

SoundEffect::SoundEffect(ALCdevice* device) : m_device(device), m_generation(audiogeneration::current())
{
    const EfxFunctions& efx = EfxFunctions::current();
    if (!m_device || !alcIsExtensionPresent(m_device, "ALC_EXT_EFX")) {
        g_logger.error("Unable to locate OpenAl EFX extension");
        return;
    }
    if (!efx.complete()) {
        g_logger.error("Unable to load OpenAl EFX extension");
        return;
    }

    ALuint effect = 0;
    ALuint slot = 0;
    alGetError();
    efx.genEffects(1, &effect);
    efx.genAuxiliaryEffectSlots(1, &slot);
    if (alGetError() != AL_NO_ERROR) {
        g_logger.error("Failed to generate effects or slots");
        // Whatever was made is given back.
        if (effect != 0)
            efx.deleteEffects(1, &effect);
        if (slot != 0)
            efx.deleteAuxiliaryEffectSlots(1, &slot);
        return;
    }
    m_effectId = effect;
    m_slotId = slot;
}

SoundEffect::~SoundEffect()
{
    if (!isCurrent())
        return;
    const EfxFunctions& efx = EfxFunctions::current();
    if (!efx.complete())
        return;
    if (m_effectId != 0) {
        const ALuint id = m_effectId;
        alGetError();
        efx.deleteEffects(1, &id);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
            g_logger.error("Error while deleting sound effect: {}", alErrorText(error));
    }
    if (m_slotId != 0) {
        const ALuint id = m_slotId;
        alGetError();
        efx.deleteAuxiliaryEffectSlots(1, &id);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
            g_logger.error("Error while deleting sound aux effect slot: {}", alErrorText(error));
    }
}

bool SoundEffect::isCurrent() const { return m_generation == audiogeneration::current(); }

bool SoundEffect::isUsable() const
{
    return isCurrent() && m_effectId != 0 && m_slotId != 0 && EfxFunctions::current().complete();
}

bool SoundEffect::checkUsable()
{
    if (isUsable())
        return true;
    if (!m_reportedUnusable) {
        m_reportedUnusable = true;
        g_logger.error("Sound effect without EFX support: reverb presets are ignored");
    }
    return false;
}

void SoundEffect::setPreset(const std::string& name)
{
    const ReverbProperties* preset = reverbpresets::find(name);
    if (preset)
        applyPreset(*preset);
}

void SoundEffect::applyPreset(const ReverbProperties& p)
{
    if (!checkUsable())
        return;
    const EfxFunctions& efx = EfxFunctions::current();
    const ALuint id = m_effectId;

    if (efx.eaxReverb) {
        g_logger.debug("Using EAX Reverb");
        efx.effecti(id, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        efx.effectf(id, AL_EAXREVERB_DENSITY, p.flDensity);
        efx.effectf(id, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
        efx.effectf(id, AL_EAXREVERB_GAIN, p.flGain);
        efx.effectf(id, AL_EAXREVERB_GAINHF, p.flGainHF);
        efx.effectf(id, AL_EAXREVERB_GAINLF, p.flGainLF);
        efx.effectf(id, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
        efx.effectf(id, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        efx.effectf(id, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
        efx.effectf(id, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        efx.effectf(id, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        efx.effectfv(id, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
        efx.effectf(id, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        efx.effectf(id, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        efx.effectfv(id, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
        efx.effectf(id, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
        efx.effectf(id, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
        efx.effectf(id, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
        efx.effectf(id, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
        efx.effectf(id, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        efx.effectf(id, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
        efx.effectf(id, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
        efx.effectf(id, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        efx.effecti(id, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    } else {
        g_logger.debug("Using Standard Reverb");
        efx.effecti(id, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        efx.effectf(id, AL_REVERB_DENSITY, p.flDensity);
        efx.effectf(id, AL_REVERB_DIFFUSION, p.flDiffusion);
        efx.effectf(id, AL_REVERB_GAIN, p.flGain);
        efx.effectf(id, AL_REVERB_GAINHF, p.flGainHF);
        efx.effectf(id, AL_REVERB_DECAY_TIME, p.flDecayTime);
        efx.effectf(id, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        efx.effectf(id, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        efx.effectf(id, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        efx.effectf(id, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        efx.effectf(id, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        efx.effectf(id, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        efx.effectf(id, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        efx.effecti(id, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    }
    efx.auxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(id));
}

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <framework/luaengine/luaobject.h>
#include <framework/sound/reverbpresets.h>

#include <AL/alc.h>

// One reverb: an EFX effect loaded with a preset, in an auxiliary slot that
// sources send to. The EAX reverb when the implementation has it.
class SoundEffect : public LuaObject
{
public:
    explicit SoundEffect(ALCdevice* device);
    ~SoundEffect() override;

    // Logs "Failed to find preset: {}" for a name not in the table.
    void setPreset(const std::string& name);
    void applyPreset(const ReverbProperties& preset);

    uint32_t getSlotId() const { return m_slotId; }
    uint32_t getEffectId() const { return m_effectId; }
    ALCdevice* getDevice() const { return m_device; }
    // Made on the open device with EFX at hand; otherwise every call does nothing.
    bool isUsable() const;
    // False once the device it was made on is gone.
    bool isCurrent() const;

private:
    // The first call that finds the effect unusable says so.
    bool checkUsable();

    ALCdevice* m_device;
    uint32_t m_slotId{ 0 };
    uint32_t m_effectId{ 0 };
    uint32_t m_generation;
    bool m_reportedUnusable{ false };
};

// Sounds files of the sound catalogue: a file loads or is refused with a log
// line, and what loads keeps the catalogue's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <framework/sound/soundcatalogue.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal);
        return true;
    }();
    (void)quiet;

    SoundCatalogue catalogue;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    catalogue.loadSoundbankData("fuzz.bin", bytes);

    if (catalogue.getMaxItemAmbientDistance() > SoundCatalogue::MaxItemAmbientDistance)
        std::abort();
    for (const auto& [id, effect] : catalogue.getSoundEffects()) {
        if (effect.randomSoundId.size() > static_cast<size_t>(SoundCatalogue::MaxListLength))
            std::abort();
        for (const uint32_t soundId : catalogue.getRandomSoundIds(id))
            (void)catalogue.getAudioFileNameById(soundId);
        (void)catalogue.getSoundEffectType(id);
    }
    for (const auto& [id, ambience] : catalogue.getItemAmbiences()) {
        if (ambience.appearanceTypes.size() > static_cast<size_t>(SoundCatalogue::MaxListLength) ||
            ambience.countEffects.size() > static_cast<size_t>(SoundCatalogue::MaxListLength))
            std::abort();
    }
    return 0;
}

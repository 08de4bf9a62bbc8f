#include "soundsettingsreader.h"

#include <exception>

#include <framework/core/configmanager.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>

std::string appservices::readSoundSetting(std::string_view key)
{
    // A setting that cannot be read counts as missing: the sound keeps its default.
    try {
        const ConfigPtr settings = g_configs.getSettings();
        return settings ? settings->getValue(std::string(key)) : std::string();
    } catch (const std::exception& e) {
        g_logger.warning("Unable to read the sound setting '{}': {}", key, e.what());
        return {};
    }
}

void appservices::connectSoundSettings() { g_sounds.setSettingReader(&readSoundSetting); }

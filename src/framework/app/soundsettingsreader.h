#pragma once

#include <string>
#include <string_view>

namespace appservices
{
    // The text the settings file holds under the key, as the options write
    // it; empty when the key is missing or there is no settings file.
    std::string readSoundSetting(std::string_view key);
    // The sound manager reads its protocol sound options through it.
    void connectSoundSettings();
}

#pragma once

#include <cstdint>
#include <string>

#include "crypt.h"

// The values of "config.ini", with the defaults that hold when it says nothing.
struct PublicConfig
{
    static constexpr uint16_t MinMaxAtlasSize = 2048;

    // Caps the width and height of every texture atlas.
    uint16_t maxAtlasSize = 8192;
    // 0: the device's largest texture size; negative: that atlas is not made.
    int16_t mapAtlasSize = 0;
    int16_t foregroundAtlasSize = 2048;
    // Each one, when not empty, replaces the game setup's font of that key.
    std::string widgetFont;
    std::string staticTextFont;
    std::string animatedTextFont;
    std::string creatureTextFont;
    std::string itemCountFont;
    // The namespace UUID of the machine key, in its 36-character text form.
    std::string keyNamespace{ Crypt::DefaultKeyNamespace };
};

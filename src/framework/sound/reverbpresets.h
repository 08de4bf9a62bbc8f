#pragma once

#include <span>
#include <string_view>

#include <AL/efx-presets.h>
#include <absl/container/flat_hash_map.h>

// The EAX-reverb property set of OpenAL's EFX, in the header's field order.
using ReverbProperties = EFXEAXREVERBPROPERTIES;

struct ReverbPreset
{
    std::string_view name;
    ReverbProperties properties;
};

namespace reverbpresets
{
    // The named room acoustics scripts choose from, in table order.
    std::span<const ReverbPreset> list();
    // Name -> properties; names are compared exactly, case included.
    const absl::flat_hash_map<std::string_view, ReverbProperties>& byName();

    // Null and an error in the log when no preset has that name.
    const ReverbProperties* find(std::string_view name);
}

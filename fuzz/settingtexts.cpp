// Setting values and style texts that come from user files: the sound
// settings' volume and switch texts and the "events" style value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <framework/sound/soundsettings.h>
#include <framework/ui/texteventnames.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)SoundSettings::parseVolume(text);
    (void)SoundSettings::parseSwitch(text, true);

    SoundSettings settings;
    settings.read([text](std::string_view) { return std::string(text); });

    const auto flags = texteventnames::flagsOf(text);
    if (flags.size() > size / 10 + 1)
        __builtin_trap();
    return 0;
}

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The player's protocol sound options: seven volumes (percent) and 26
// switches, stored in the order of their setting keys.
class SoundSettings
{
public:
    static constexpr size_t VolumeCount = 7;
    static constexpr size_t SwitchCount = 26;
    static constexpr int32_t DefaultVolume = 100;
    static constexpr bool DefaultSwitch = true;
    // Not stored: its value is the default of "soundNotificationConsoleMessages".
    static constexpr std::string_view ConsoleMessagesFallbackKey = "soundNotificationUIInteractions";
    static constexpr std::string_view ConsoleMessagesKey = "soundNotificationConsoleMessages";

    // A setting's text, or an empty text when it is not set.
    using Reader = std::function<std::string(std::string_view key)>;

    static std::span<const std::string_view, VolumeCount> volumeKeys();
    static std::span<const std::string_view, SwitchCount> switchKeys();

    SoundSettings();

    // Replaces every value from the reader; a missing or unreadable value
    // takes its default.
    void read(const Reader& reader);

    int32_t volume(size_t index) const { return m_volumes.at(index); }
    bool isOn(size_t index) const { return m_switches.at(index); }
    // By setting key; nothing for a key that is not one of the table's.
    std::optional<int32_t> volume(std::string_view key) const;
    std::optional<bool> isOn(std::string_view key) const;

    // What the server's sound source (1 own battle, 2 other players, 3
    // creatures; 0 counts as own) and the effect's sound type get: the
    // percentage, and whether that kind of sound is heard at all.
    int32_t getVolumePercent(int32_t source, int32_t type) const;
    bool isSoundTypeEnabled(int32_t source, int32_t type) const;

    // A volume text: surrounding blanks dropped, a base-10 integer from its
    // start (trailing characters ignored); 100 when empty, not a number or
    // outside 32 bits.
    static int32_t parseVolume(std::string_view text);
    // "true"/"1" and "false"/"0" in any case, blanks dropped; else the default.
    static bool parseSwitch(std::string_view text, bool defaultValue);

private:
    std::array<int32_t, VolumeCount> m_volumes;
    std::array<bool, SwitchCount> m_switches;
};

#include "soundsettings.h"

#include <charconv>

#include "framework/stdext/string.h"

namespace
{
    constexpr std::array<std::string_view, SoundSettings::VolumeCount> volumeKeyTable = {
        "battleSoundOwnBattle",
        "battleSoundOtherPlayers",
        "battleSoundCreature",
        "soundItems",
        "soundEventVolume",
        "soundUI",
        "soundAmbience",
    };

    constexpr std::array<std::string_view, SoundSettings::SwitchCount> switchKeyTable = {
        "battleSoundOwnBattleSubChannelsAttack",
        "battleSoundOwnBattleSoundSubChannelsHealing",
        "battleSoundOwnBattleSoundSubChannelsSupport",
        "battleSoundOwnBattleSoundSubChannelsWeapons",
        "battleSoundOtherPlayersSubChannelsAttack",
        "battleSoundOtherPlayersSubChannelsHealing",
        "battleSoundOtherPlayersSubChannelsSupport",
        "battleSoundOtherPlayersSubChannelsWeapons",
        "battleSoundCreatureSubChannelsNoises",
        "battleSoundCreatureSubChannelsNoisesDeath",
        "battleSoundCreatureSubChannelsAttacksAndSpells",
        "soundFoodAndBeverages",
        "soundMoveItem",
        "soundUIsubChannelsInteractions",
        "soundUIsubChannelsJoinLeaveParty",
        "soundUIsubChannelsVipLoginLogout",
        "soundNotificationConsoleMessages",
        "soundNotificationsubChannelsParty",
        "soundNotificationsubChannelsGuild",
        "soundNotificationsubChannelsLocalChat",
        "soundNotificationsubChannelsPrivateMessages",
        "soundNotificationsubChannelsNPC",
        "soundNotificationsubChannelsGlobal",
        "soundNotificationsubChannelsTeamFinder",
        "soundNotificationsubChannelsRaidAnnouncements",
        "soundNotificationsubChannelsSystemAnnouncements",
    };

    template<size_t N>
    std::optional<size_t> indexOf(const std::array<std::string_view, N>& keys, std::string_view key)
    {
        for (size_t i = 0; i < N; ++i)
            if (keys[i] == key)
                return i;
        return std::nullopt;
    }
}

std::span<const std::string_view, SoundSettings::VolumeCount> SoundSettings::volumeKeys() { return volumeKeyTable; }
std::span<const std::string_view, SoundSettings::SwitchCount> SoundSettings::switchKeys() { return switchKeyTable; }

SoundSettings::SoundSettings()
{
    m_volumes.fill(DefaultVolume);
    m_switches.fill(DefaultSwitch);
}

void SoundSettings::read(const Reader& reader)
{
    for (size_t i = 0; i < VolumeCount; ++i)
        m_volumes[i] = parseVolume(reader ? reader(volumeKeyTable[i]) : std::string());

    for (size_t i = 0; i < SwitchCount; ++i) {
        bool defaultValue = DefaultSwitch;
        if (switchKeyTable[i] == ConsoleMessagesKey)
            defaultValue = parseSwitch(reader ? reader(ConsoleMessagesFallbackKey) : std::string(), DefaultSwitch);
        m_switches[i] = parseSwitch(reader ? reader(switchKeyTable[i]) : std::string(), defaultValue);
    }
}

std::optional<int32_t> SoundSettings::volume(std::string_view key) const
{
    const auto index = indexOf(volumeKeyTable, key);
    return index ? std::optional<int32_t>(m_volumes[*index]) : std::nullopt;
}

std::optional<bool> SoundSettings::isOn(std::string_view key) const
{
    const auto index = indexOf(switchKeyTable, key);
    return index ? std::optional<bool>(m_switches[*index]) : std::nullopt;
}

int32_t SoundSettings::parseVolume(std::string_view text)
{
    std::string value(text);
    stdext::trim(value);
    const char* begin = value.data();
    const char* end = value.data() + value.size();
    if (end - begin > 1 && *begin == '+' && begin[1] >= '0' && begin[1] <= '9')
        ++begin;
    int32_t result = 0;
    const auto [ptr, error] = std::from_chars(begin, end, result);
    if (error != std::errc() || ptr == begin)
        return DefaultVolume;
    return result;
}

bool SoundSettings::parseSwitch(std::string_view text, bool defaultValue)
{
    std::string value(text);
    stdext::trim(value);
    stdext::tolower(value);
    if (value == "true" || value == "1")
        return true;
    if (value == "false" || value == "0")
        return false;
    return defaultValue;
}

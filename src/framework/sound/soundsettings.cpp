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

    // Places in the tables above.
    enum Volume : size_t { OwnBattle, OtherPlayers, Creature, Items, Events, UI, Ambience };
    enum Switch : size_t {
        OwnAttack, OwnHealing, OwnSupport, OwnWeapons, OthersAttack, OthersHealing, OthersSupport, OthersWeapons,
        CreatureNoises, CreatureDeath, CreatureAttacks, FoodAndBeverages, MoveItem, UIInteractions, JoinLeaveParty,
        VipLoginLogout, ConsoleMessages, Party, Guild, LocalChat, PrivateMessages, Npc, Global, TeamFinder,
        RaidAnnouncements, SystemAnnouncements
    };

    // The sound types of the catalogue that the rules name.
    enum SoundType : int32_t {
        SpellAttack = 1, SpellHealing, SpellSupport, WeaponAttack, CreatureNoise, CreatureDeathNoise, CreatureAttack,
        AmbienceStream, FoodAndDrink, ItemMovement, Event, UISound, Whisper, ChatMessage, PartySound, VipList, Raid,
        ServerMessage, SpellGeneric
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

int32_t SoundSettings::getVolumePercent(int32_t source, int32_t type) const
{
    switch (type) {
        case AmbienceStream: return m_volumes[Ambience];
        case FoodAndDrink:
        case ItemMovement: return m_volumes[Items];
        case Event: return m_volumes[Events];
        default: break;
    }
    if (type >= UISound && type <= ServerMessage)
        return m_volumes[UI];
    switch (source) {
        case 0:
        case 1: return m_volumes[OwnBattle];
        case 2: return m_volumes[OtherPlayers];
        case 3: return m_volumes[Creature];
        default: return DefaultVolume;
    }
}

bool SoundSettings::isSoundTypeEnabled(int32_t source, int32_t type) const
{
    switch (type) {
        case FoodAndDrink: return m_switches[FoodAndBeverages];
        case ItemMovement: return m_switches[MoveItem];
        case UISound: return m_switches[UIInteractions];
        case VipList: return m_switches[VipLoginLogout];
        case Whisper: return m_switches[PrivateMessages] && m_switches[ConsoleMessages];
        case ChatMessage: return m_switches[LocalChat] && m_switches[ConsoleMessages];
        case PartySound: return m_switches[Party] && m_switches[ConsoleMessages];
        case Raid: return m_switches[RaidAnnouncements] && m_switches[ConsoleMessages];
        case ServerMessage: return m_switches[SystemAnnouncements] && m_switches[ConsoleMessages];
        case 0:
        case AmbienceStream:
        case Event:
        case SpellGeneric: return true;
        default: break;
    }

    // The battle sounds go by who caused them.
    const bool weapon = type == WeaponAttack || type == CreatureAttack;
    switch (source) {
        case 1:
            if (type >= SpellAttack && type <= SpellSupport)
                return m_switches[OwnAttack + static_cast<size_t>(type - SpellAttack)];
            return weapon ? m_switches[OwnWeapons] : true;
        case 2:
            if (type >= SpellAttack && type <= SpellSupport)
                return m_switches[OthersAttack + static_cast<size_t>(type - SpellAttack)];
            if (weapon)
                return m_switches[OthersWeapons];
            break;
        case 3:
            if ((type >= SpellAttack && type <= SpellSupport) || weapon)
                return m_switches[CreatureAttacks];
            break;
        default: return true;
    }
    if (type == CreatureNoise)
        return m_switches[CreatureNoises];
    if (type == CreatureDeathNoise)
        return m_switches[CreatureDeath];
    return true;
}

#pragma once

#include <client/game/gamesoundinterface.h>
#include <client/map/mapsoundinterface.h>
#include <framework/sound/worldsoundinterface.h>

#include "itemambientsounds.h"
#include "protocolsounds.h"
#include "sounddebugsnapshot.h"

// The game's side of the sound manager (g_gameSoundManager): the effects the
// server announces, the item ambiences around the local player and the
// debug snapshot. The session, the map and g_sounds reach it through their
// interfaces once connect has run. Logic thread only.
class GameSoundManager : public GameSoundInterface, public MapSoundInterface, public WorldSoundInterface
{
public:
    static constexpr int32_t NamedChannels = 12;

    // Hands the manager to g_game, g_map and g_sounds; disconnect takes it back.
    void connect();
    void disconnect();

    // The session.
    void resetOnGameEnd() override;
    void onLocalPlayerMove(const Position& newPosition, const Position& oldPosition) override;
    void playEffectSound(uint8_t source, uint16_t effectId, const Position& position) override;
    void playSecondaryEffectSound(uint8_t source, uint16_t effectId, const Position& position) override;

    // The map.
    void resetMapSounds() override;
    void onPositionChange(const Position& position) override;
    void requestFullRefresh() override;

    // The sound manager.
    void resetItemAmbients() override { m_itemAmbients.reset(); }
    void clearSoundHistory() override { m_protocolSounds.clear(); }
    void refreshAllItemAmbients() override { m_itemAmbients.refreshAll(); }
    void refreshDirtyTiles() override { m_itemAmbients.refreshDirtyTiles(); }

    SoundDebugSnapshot getDebugSnapshot();
    // "Music" for 1 up to "Secondary" for 12, "Direct" for any other id.
    static const char* channelName(int32_t id);

    ProtocolSounds& getProtocolSounds() { return m_protocolSounds; }
    const ItemAmbientSounds& getItemAmbients() const { return m_itemAmbients; }

private:
    std::string sourceKind(const SoundSourcePtr& source) const;
    void addDebugSources(SoundDebugSnapshot& snapshot);
    void addDebugItems(SoundDebugSnapshot& snapshot) const;

    ProtocolSounds m_protocolSounds;
    ItemAmbientSounds m_itemAmbients;
};

extern GameSoundManager g_gameSoundManager;

#pragma once

#include <cstdint>

#include <client/base/position.h>

// The sound manager as the session sees it. The sound manager implements
// this; the session reaches it through g_gameSounds, which the program sets
// at start-up.
class GameSoundInterface
{
public:
    virtual ~GameSoundInterface() = default;

    // Stops and forgets what the ended session played.
    virtual void resetOnGameEnd() = 0;

    // The local player's moves and the sound effects the server announces at
    // map positions (the main and the secondary effect channel). Sound
    // source: 1 the player's own battle, 2 other players, 3 creatures.
    virtual void onLocalPlayerMove(const Position& newPosition, const Position& oldPosition) = 0;
    virtual void playEffectSound(uint8_t source, uint16_t effectId, const Position& position) = 0;
    virtual void playSecondaryEffectSound(uint8_t source, uint16_t effectId, const Position& position) = 0;
};

// Null until the program hands in the sound manager.
extern constinit GameSoundInterface* g_gameSounds;

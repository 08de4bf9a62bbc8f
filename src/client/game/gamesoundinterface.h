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

    // The positional sounds of the effect messages: a sound effect of a
    // source type played at a map position, of the first or second kind.
    virtual void playEffectAtPosition(uint16_t effectId, uint8_t sourceType, const Position& position) = 0;
    virtual void playSecondaryEffectAtPosition(uint16_t effectId, uint8_t sourceType, const Position& position) = 0;
};

// Null until the program hands in the sound manager.
extern constinit GameSoundInterface* g_gameSounds;

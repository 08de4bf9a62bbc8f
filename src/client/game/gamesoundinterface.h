#pragma once

// The sound manager as the session sees it. The sound manager implements
// this; the session reaches it through g_gameSounds, which the program sets
// at start-up.
class GameSoundInterface
{
public:
    virtual ~GameSoundInterface() = default;

    // Stops and forgets what the ended session played.
    virtual void resetOnGameEnd() = 0;
};

// Null until the program hands in the sound manager.
extern constinit GameSoundInterface* g_gameSounds;

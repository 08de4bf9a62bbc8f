#pragma once

// What the game client adds to the sound manager: the sounds that follow the
// world around the player (the item ambiences and the record of the sounds
// the server announced). The manager tells it when those must go, and its
// poll drives the ambience updates. Logic thread only.
class WorldSoundInterface
{
public:
    virtual ~WorldSoundInterface() = default;

    // Stops the item-ambient sources and forgets what they were built from.
    virtual void resetItemAmbients() = 0;
    // Forgets when effects last played and the history of sound events.
    virtual void clearSoundHistory() = 0;
    // From the poll: a rescan of everything around the player...
    virtual void refreshAllItemAmbients() = 0;
    // ...or of the tiles that changed since the last poll.
    virtual void refreshDirtyTiles() = 0;
};

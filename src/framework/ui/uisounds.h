#pragma once

#include <cstdint>
#include <functional>

// The widgets' way to the sound manager, which sits beside the toolkit: the
// application hands in the player at start-up. Logic thread only.
namespace uisounds
{
    using Player = std::function<void(int32_t soundId)>;

    void setPlayer(Player player);
    // Plays the catalogue sound once; nothing for ids of 0 or below or without a player.
    void play(int32_t soundId);
}

#include "uisounds.h"

#include <utility>

namespace
{
    uisounds::Player& player()
    {
        static uisounds::Player instance;
        return instance;
    }
}

void uisounds::setPlayer(Player newPlayer) { player() = std::move(newPlayer); }

void uisounds::play(int32_t soundId)
{
    if (soundId > 0 && player())
        player()(soundId);
}

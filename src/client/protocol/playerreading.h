#pragma once

#include <cstddef>

#include <client/base/gamefeatures.h>

#include "worldreading.h"

// The test of a game feature (named in Bsq::GameFeature) that the player's
// own messages share.
namespace player
{
    using world::on;
}

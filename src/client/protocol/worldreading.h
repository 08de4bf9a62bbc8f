#pragma once

#include <cstddef>

#include <client/base/gamefeature.h>
#include <client/base/gamefeatures.h>

#include <framework/net/inputmessage.h>

// What the world's messages share: the test of a game feature (their names
// are in Bsq::GameFeature) and skipping fields that are read only to stay
// aligned.
namespace world
{
    inline bool on(size_t number) { return g_gameFeatures.getFeature(number); }

    // Throws at the end of the message, as every read does.
    inline void skip(InputMessage& message, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            message.getU8();
    }
}

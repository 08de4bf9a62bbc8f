#pragma once

#include <cstddef>
#include <cstdint>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>

#include <framework/net/inputmessage.h>

#include "worldreading.h"

// What the store, market, imbuement and forge messages share: the test of a
// game feature (named in Bsq::GameFeature), and the tier byte that follows the id of an item with upgrade classes.
namespace commerce
{
    using world::on;

    // The item's thing type, or none for an id the thing data does not hold.
    inline const ThingType* itemType(uint16_t itemId)
    {
        if (!g_things.isValidDatId(itemId, ThingCategoryItem))
            return nullptr;
        return g_things.rawGetThingType(itemId, ThingCategoryItem);
    }

    inline bool isClassified(const ThingType* type) { return type && type->getClassification() > 0; }

    // The market sends a tier only from 1281, and only for classified items.
    inline uint8_t readMarketTier(InputMessage& message, uint16_t itemId)
    {
        if (g_gameFeatures.getClientVersion() < 1281 || !isClassified(itemType(itemId)))
            return 0;
        return message.getU8();
    }

    inline void skip(InputMessage& message, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            message.getU8();
    }
}

#pragma once

#include <cstddef>
#include <cstdint>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>

#include <framework/net/inputmessage.h>

// What the store, market, imbuement and forge messages share: the game
// features they test, named by what each switches on in them, and the tier
// byte that follows the id of an item with upgrade classes.
namespace commerce
{
    enum Feature : size_t
    {
        StoreCategoryStates = 74, // category states, and offers' new-until times and disable reasons
        CoinBalanceExtraWord = 92,
        ForgeDetails = 93,
        MarketAttribute16 = 110,
        ForgeConvergence = 119,
    };

    inline bool on(Feature feature) { return g_gameFeatures.getFeature(feature); }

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

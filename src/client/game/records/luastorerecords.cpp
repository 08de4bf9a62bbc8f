#include "luastorerecords.h"

#include <client/base/gamefeatures.h>

#include "luarecordfields.h"

using namespace luarecord;

namespace
{
    // From this version on offers and sub-offers leave out their prices, states and texts.
    constexpr uint16_t CompactOffersVersion = 1310;
    bool compactOffers() { return g_gameFeatures.getClientVersion() >= CompactOffersVersion; }

    constexpr uint16_t HomePageVersion = 1291;

    // The state of a sub-offer on sale for a while.
    constexpr uint8_t SubOfferStateTimed = 2;

    // What an offer's type adds, under the names each record gives it.
    void setMountFields(const StoreOffer& offer) { set("mountId", offer.mountId); }
    void setMountFields(const StoreHomeOffer& offer) { set("mountClientId", offer.mountClientId); }
    void setItemFields(const StoreOffer& offer) { set("itemId", offer.itemId); }
    void setItemFields(const StoreHomeOffer& offer) { set("itemType", offer.itemType); }

    void setOutfitColours(const StoreOffer& offer)
    {
        set("outfitHead", offer.outfitHead);
        set("outfitBody", offer.outfitBody);
        set("outfitLegs", offer.outfitLegs);
        set("outfitFeet", offer.outfitFeet);
    }

    void setOutfitFields(const StoreOffer& offer)
    {
        set("outfitId", offer.outfitId);
        setOutfitColours(offer);
    }

    void setOutfitFields(const StoreHomeOffer& offer)
    {
        set("sexId", offer.sexId);
        newRecord(4);
        set("lookHead", offer.lookHead);
        set("lookBody", offer.lookBody);
        set("lookLegs", offer.lookLegs);
        set("lookFeet", offer.lookFeet);
        store("outfit");
    }

    void setOutfitsBySexFields(const StoreOffer& offer)
    {
        set("sex", offer.sex);
        set("maleOutfitId", offer.maleOutfitId);
        set("femaleOutfitId", offer.femaleOutfitId);
        setOutfitColours(offer);
    }

    void setOutfitsBySexFields(const StoreHomeOffer&) {}

    // The offer's type and the fields it decides.
    template<typename Offer>
    void setTypeAndItsFields(const Offer& offer)
    {
        set("type", offer.type);
        switch (offer.type) {
            case IconOffer: set("icon", offer.icon); break;
            case MountOffer: setMountFields(offer); break;
            case OutfitOffer: setOutfitFields(offer); break;
            case ItemOffer: setItemFields(offer); break;
            case OutfitsBySexOffer: setOutfitsBySexFields(offer); break;
            default: break;
        }
    }
}

int luavalue_push(const StoreCategory& category)
{
    newRecord(5);
    set("name", category.name);
    const bool topLevel = category.parent.empty();
    if (!topLevel)
        set("parent", category.parent);
    set("state", category.state);
    set("icons", category.icons);
    // Two levels at most: a sub-category's own list stays empty.
    if (topLevel)
        set("subCategories", category.subCategories);
    else
        set("subCategories", std::vector<StoreCategory>());
    return 1;
}

int luavalue_push(const StoreSubOffer& subOffer)
{
    newRecord(14);
    set("id", subOffer.id);
    set("count", subOffer.count);
    set("price", subOffer.price);
    set("coinType", subOffer.coinType);
    set("disabled", subOffer.disabled);
    if (subOffer.disabled) {
        set("disabledReason", subOffer.disabledReason);
        set("reasonIdDisable", subOffer.reasonIdDisable);
    }
    set("state", subOffer.state);
    if (subOffer.state == SubOfferStateTimed) {
        set("validUntil", subOffer.validUntil);
        set("basePrice", subOffer.basePrice);
    }
    if (!compactOffers()) {
        set("name", subOffer.name);
        set("description", subOffer.description);
        set("icons", subOffer.icons);
        set("parent", subOffer.parent);
    }
    return 1;
}

int luavalue_push(const StoreOffer& offer)
{
    newRecord(20);
    set("name", offer.name);
    set("subOffers", offer.subOffers);
    if (!compactOffers()) {
        set("description", offer.description);
        set("id", offer.id);
        set("price", offer.price);
        set("state", offer.state);
        set("basePrice", offer.basePrice);
        set("disabled", offer.disabled);
        if (offer.disabled)
            set("reasonIdDisable", offer.reasonIdDisable);
    } else {
        set("configurable", offer.configurable);
    }
    setTypeAndItsFields(offer);
    set("tryOnType", offer.tryOnType);
    set("collection", offer.collection);
    set("popularityScore", offer.popularityScore);
    set("stateNewUntil", offer.stateNewUntil);
    set("productsCapacity", offer.productsCapacity);
    return 1;
}

int luavalue_push(const StoreHomeOffer& offer)
{
    newRecord(20);
    set("name", offer.name);
    set("unknownByte", offer.unknownByte);
    set("id", offer.id);
    set("unknownU16", offer.unknownU16);
    set("price", offer.price);
    set("coinType", offer.coinType);
    set("disabledReasonIndex", offer.disabledReasonIndex);
    set("unknownByte2", offer.unknownByte2);
    setTypeAndItsFields(offer);
    set("tryOnType", offer.tryOnType);
    set("collection", offer.collection);
    set("popularityScore", offer.popularityScore);
    set("stateNewUntil", offer.stateNewUntil);
    set("userConfiguration", offer.userConfiguration);
    set("productsCapacity", offer.productsCapacity);
    return 1;
}

int luavalue_push(const StoreBanner& banner)
{
    newRecord(5);
    set("image", banner.image);
    set("bannerType", banner.bannerType);
    set("offerId", banner.offerId);
    set("unknownByte1", banner.unknownByte1);
    set("unknownByte2", banner.unknownByte2);
    return 1;
}

int luavalue_push(const StoreOffersPage& page)
{
    // Older servers have no home page: a page of that name lists products.
    const bool home = page.categoryName == "Home" && g_gameFeatures.getClientVersion() >= HomePageVersion;
    const bool search = page.categoryName == "Search";
    newRecord(8);
    set("categoryName", page.categoryName);
    set("redirectId", page.redirectId);
    set("menuFilter", page.menuFilter);
    set("disableReasons", page.disableReasons);
    if (home) {
        set("offers", page.homeOffers);
        set("banners", page.banners);
        set("bannerDelay", page.bannerDelay);
    } else {
        set("offers", page.offers);
    }
    if (search)
        set("tooManyResults", page.tooManyResults);
    return 1;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A category of the in-game store; top-level ones have no parent.
struct StoreCategory
{
    std::string name;
    std::string parent;
    uint8_t state{ 0 };
    std::vector<std::string> icons;
    std::vector<StoreCategory> subCategories;
};

// One purchasable variant of an offer (a count, a price).
struct StoreSubOffer
{
    uint32_t id{ 0 };
    uint16_t count{ 0 };
    uint32_t price{ 0 };
    uint8_t coinType{ 0 };
    bool disabled{ false };
    uint16_t disabledReason{ 0 };
    uint16_t reasonIdDisable{ 0 };
    uint8_t state{ 0 };
    uint32_t validUntil{ 0 };
    uint32_t basePrice{ 0 };
    std::string name;
    std::string description;
    std::vector<std::string> icons;
    std::string parent;
};

// What an offer sells, which decides the fields that follow its type; the
// server may send other types, which carry none.
enum StoreOfferType : uint8_t
{
    IconOffer = 0,
    MountOffer = 1,
    OutfitOffer = 2,
    ItemOffer = 3,
    // A male and a female outfit, with one set of colours.
    OutfitsBySexOffer = 4,
};

// An offer of a store page.
struct StoreOffer
{
    std::string name;
    std::vector<StoreSubOffer> subOffers;
    uint32_t id{ 0 };
    std::string description;
    uint32_t price{ 0 };
    uint8_t state{ 0 };
    uint32_t basePrice{ 0 };
    bool disabled{ false };
    std::string reasonIdDisable;
    // A StoreOfferType.
    uint8_t type{ 0 };
    std::string icon;
    uint16_t mountId{ 0 };
    uint16_t itemId{ 0 };
    uint16_t outfitId{ 0 };
    uint8_t outfitHead{ 0 };
    uint8_t outfitBody{ 0 };
    uint8_t outfitLegs{ 0 };
    uint8_t outfitFeet{ 0 };
    uint8_t sex{ 0 };
    uint16_t maleOutfitId{ 0 };
    uint16_t femaleOutfitId{ 0 };
    uint8_t tryOnType{ 0 };
    uint16_t collection{ 0 };
    uint16_t popularityScore{ 0 };
    uint32_t stateNewUntil{ 0 };
    bool configurable{ false };
    uint16_t productsCapacity{ 0 };
};

// An offer of the store's home page.
struct StoreHomeOffer
{
    std::string name;
    uint8_t unknownByte{ 0 };
    uint32_t id{ 0 };
    uint16_t unknownU16{ 0 };
    uint32_t price{ 0 };
    uint8_t coinType{ 0 };
    uint16_t disabledReasonIndex{ 0 };
    uint8_t unknownByte2{ 0 };
    // A StoreOfferType; outfits by sex carry nothing on the home page.
    uint8_t type{ 0 };
    std::string icon;
    uint16_t mountClientId{ 0 };
    uint16_t itemType{ 0 };
    uint16_t sexId{ 0 };
    uint8_t lookHead{ 0 };
    uint8_t lookBody{ 0 };
    uint8_t lookLegs{ 0 };
    uint8_t lookFeet{ 0 };
    uint8_t tryOnType{ 0 };
    uint16_t collection{ 0 };
    uint16_t popularityScore{ 0 };
    uint32_t stateNewUntil{ 0 };
    uint8_t userConfiguration{ 0 };
    uint16_t productsCapacity{ 0 };
};

// A banner of the store's home page.
struct StoreBanner
{
    std::string image;
    uint8_t bannerType{ 0 };
    uint32_t offerId{ 0 };
    uint8_t unknownByte1{ 0 };
    uint8_t unknownByte2{ 0 };
};

// One page of the store: the home page lists home offers and banners.
struct StoreOffersPage
{
    std::string categoryName;
    uint32_t redirectId{ 0 };
    std::vector<std::string> menuFilter;
    std::vector<std::string> disableReasons;
    std::vector<StoreOffer> offers;
    std::vector<StoreHomeOffer> homeOffers;
    std::vector<StoreBanner> banners;
    uint8_t bannerDelay{ 0 };
    bool tooManyResults{ false };
};

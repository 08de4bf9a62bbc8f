#include <gtest/gtest.h>

#include <client/game/records/luastorerecords.h>

#include "luarecordtest.h"

namespace
{
    const std::string offerForm = "{'name', 'subOffers', 'configurable', 'description', 'id', 'price', 'state', 'stateNewUntil', 'basePrice', "
                                  "'disabled', 'reasonIdDisable', 'type', 'icon', 'mountId', 'outfitId', 'itemId', 'sex', 'maleOutfitId', "
                                  "'femaleOutfitId', 'outfitHead', 'outfitBody', 'outfitLegs', 'outfitFeet', 'tryOnType', 'collection', "
                                  "'popularityScore', 'productsCapacity'}";
    const std::string subOfferForm = "{'id', 'count', 'price', 'coinType', 'disabled', 'disabledReason', 'reasonIdDisable', 'state', "
                                     "'validUntil', 'basePrice', 'name', 'description', 'icons', 'parent'}";
    const std::string homeOfferForm = "{'name', 'unknownByte', 'id', 'unknownU16', 'price', 'coinType', 'disabledReasonIndex', 'unknownByte2', "
                                      "'type', 'icon', 'mountClientId', 'itemType', 'sexId', 'outfit', 'tryOnType', 'collection', "
                                      "'popularityScore', 'stateNewUntil', 'userConfiguration', 'productsCapacity'}";
    const std::string pageForm = "{'categoryName', 'redirectId', 'menuFilter', 'disableReasons', 'offers', 'banners', 'bannerDelay', 'tooManyResults'}";

    StoreOffer offerOfType(uint8_t type, bool disabled)
    {
        StoreOffer offer;
        offer.name = "Gold";
        offer.id = 4000000000u;
        offer.description = "shiny";
        offer.price = 250;
        offer.state = 1;
        offer.basePrice = 300;
        offer.disabled = disabled;
        offer.reasonIdDisable = "too poor";
        offer.type = type;
        offer.icon = "gold.png";
        offer.mountId = 11;
        offer.itemId = 12;
        offer.outfitId = 13;
        offer.outfitHead = 1;
        offer.outfitBody = 2;
        offer.outfitLegs = 3;
        offer.outfitFeet = 4;
        offer.sex = 1;
        offer.maleOutfitId = 14;
        offer.femaleOutfitId = 15;
        offer.tryOnType = 2;
        offer.collection = 16;
        offer.popularityScore = 17;
        offer.stateNewUntil = 18;
        offer.configurable = true;
        offer.productsCapacity = 19;
        return offer;
    }

    StoreSubOffer subOffer(bool disabled, uint8_t state)
    {
        return { 7, 25, 100, 1, disabled, 3, 4, state, 4294967295u, 120, "25 gold", "a pile", { "a.png", "b.png" }, "Gold" };
    }
}

using LuaStoreRecordTest = LuaRecordTest;

TEST_F(LuaStoreRecordTest, OfferKeysFollowTheVersionTheTypeAndTheDisabledFlag)
{
    struct Case
    {
        uint16_t version;
        uint8_t type;
        bool disabled;
        std::string golden;
    };
    const Case cases[] = {
        { 1300, 0, false,
          "{basePrice=300,collection=16,configurable=<absent>,description=\"shiny\",disabled=false,femaleOutfitId=<absent>,icon=\"gold.png\",id=4000000000,"
          "itemId=<absent>,maleOutfitId=<absent>,mountId=<absent>,name=\"Gold\",outfitBody=<absent>,outfitFeet=<absent>,outfitHead=<absent>,outfitId=<absent>,"
          "outfitLegs=<absent>,popularityScore=17,price=250,productsCapacity=19,reasonIdDisable=<absent>,sex=<absent>,state=1,stateNewUntil=18,subOffers={},"
          "tryOnType=2,type=0}" },
        { 1300, 1, true,
          "{basePrice=300,collection=16,configurable=<absent>,description=\"shiny\",disabled=true,femaleOutfitId=<absent>,icon=<absent>,id=4000000000,"
          "itemId=<absent>,maleOutfitId=<absent>,mountId=11,name=\"Gold\",outfitBody=<absent>,outfitFeet=<absent>,outfitHead=<absent>,outfitId=<absent>,"
          "outfitLegs=<absent>,popularityScore=17,price=250,productsCapacity=19,reasonIdDisable=\"too poor\",sex=<absent>,state=1,stateNewUntil=18,"
          "subOffers={},tryOnType=2,type=1}" },
        { 1310, 2, true,
          "{basePrice=<absent>,collection=16,configurable=true,description=<absent>,disabled=<absent>,femaleOutfitId=<absent>,icon=<absent>,id=<absent>,"
          "itemId=<absent>,maleOutfitId=<absent>,mountId=<absent>,name=\"Gold\",outfitBody=2,outfitFeet=4,outfitHead=1,outfitId=13,outfitLegs=3,"
          "popularityScore=17,price=<absent>,productsCapacity=19,reasonIdDisable=<absent>,sex=<absent>,state=<absent>,stateNewUntil=18,subOffers={},"
          "tryOnType=2,type=2}" },
        { 1320, 3, false,
          "{basePrice=<absent>,collection=16,configurable=true,description=<absent>,disabled=<absent>,femaleOutfitId=<absent>,icon=<absent>,id=<absent>,"
          "itemId=12,maleOutfitId=<absent>,mountId=<absent>,name=\"Gold\",outfitBody=<absent>,outfitFeet=<absent>,outfitHead=<absent>,outfitId=<absent>,"
          "outfitLegs=<absent>,popularityScore=17,price=<absent>,productsCapacity=19,reasonIdDisable=<absent>,sex=<absent>,state=<absent>,stateNewUntil=18,"
          "subOffers={},tryOnType=2,type=3}" },
        { 1310, 4, false,
          "{basePrice=<absent>,collection=16,configurable=true,description=<absent>,disabled=<absent>,femaleOutfitId=15,icon=<absent>,id=<absent>,"
          "itemId=<absent>,maleOutfitId=14,mountId=<absent>,name=\"Gold\",outfitBody=2,outfitFeet=4,outfitHead=1,outfitId=<absent>,outfitLegs=3,"
          "popularityScore=17,price=<absent>,productsCapacity=19,reasonIdDisable=<absent>,sex=1,state=<absent>,stateNewUntil=18,subOffers={},"
          "tryOnType=2,type=4}" },
        { 1300, 5, false,
          "{basePrice=300,collection=16,configurable=<absent>,description=\"shiny\",disabled=false,femaleOutfitId=<absent>,icon=<absent>,id=4000000000,"
          "itemId=<absent>,maleOutfitId=<absent>,mountId=<absent>,name=\"Gold\",outfitBody=<absent>,outfitFeet=<absent>,outfitHead=<absent>,outfitId=<absent>,"
          "outfitLegs=<absent>,popularityScore=17,price=250,productsCapacity=19,reasonIdDisable=<absent>,sex=<absent>,state=1,stateNewUntil=18,subOffers={},"
          "tryOnType=2,type=5}" },
    };
    for (const auto& c : cases) {
        g_gameFeatures.storeClientVersion(c.version);
        EXPECT_EQ(pushed(offerOfType(c.type, c.disabled), offerForm), c.golden) << "version " << c.version << ", type " << int(c.type);
    }
}

TEST_F(LuaStoreRecordTest, SubOfferKeysFollowTheDisabledFlagTheStateAndTheVersion)
{
    struct Case
    {
        uint16_t version;
        bool disabled;
        uint8_t state;
        std::string golden;
    };
    const Case cases[] = {
        { 1300, false, 1, "{basePrice=<absent>,coinType=1,count=25,description=\"a pile\",disabled=false,disabledReason=<absent>,icons={[1]=\"a.png\",[2]=\"b.png\"},"
                          "id=7,name=\"25 gold\",parent=\"Gold\",price=100,reasonIdDisable=<absent>,state=1,validUntil=<absent>}" },
        { 1300, true, 2, "{basePrice=120,coinType=1,count=25,description=\"a pile\",disabled=true,disabledReason=3,icons={[1]=\"a.png\",[2]=\"b.png\"},"
                         "id=7,name=\"25 gold\",parent=\"Gold\",price=100,reasonIdDisable=4,state=2,validUntil=4294967295}" },
        { 1310, false, 2, "{basePrice=120,coinType=1,count=25,description=<absent>,disabled=false,disabledReason=<absent>,icons=<absent>,"
                          "id=7,name=<absent>,parent=<absent>,price=100,reasonIdDisable=<absent>,state=2,validUntil=4294967295}" },
    };
    for (const auto& c : cases) {
        g_gameFeatures.storeClientVersion(c.version);
        EXPECT_EQ(pushed(subOffer(c.disabled, c.state), subOfferForm), c.golden) << "version " << c.version;
    }
}

TEST_F(LuaStoreRecordTest, PagesListHomeOffersOnlyOnTheHomePage)
{
    g_gameFeatures.storeClientVersion(1300);
    StoreOffersPage page;
    page.redirectId = 4294967295u;
    page.menuFilter = { "all" };
    page.offers = { offerOfType(5, false) };
    page.offers[0].subOffers = { subOffer(false, 0) };
    StoreHomeOffer home;
    home.name = "Mount";
    home.type = 2;
    home.sexId = 1;
    home.lookHead = 5;
    home.lookFeet = 8;
    home.id = 4000000001u;
    page.homeOffers = { home };
    page.banners = { { "banner.png", 1, 4000000002u, 9, 10 } };
    page.bannerDelay = 6;
    page.tooManyResults = true;

    const std::string offer = "{basePrice=300,collection=16,description=\"shiny\",disabled=false,id=4000000000,name=\"Gold\",popularityScore=17,price=250,"
                              "productsCapacity=19,state=1,stateNewUntil=18,subOffers={[1]={coinType=1,count=25,description=\"a pile\",disabled=false,"
                              "icons={[1]=\"a.png\",[2]=\"b.png\"},id=7,name=\"25 gold\",parent=\"Gold\",price=100,state=0}},tryOnType=2,type=5}";
    struct Case
    {
        std::string category;
        std::string golden;
    };
    const Case cases[] = {
        { "Home", "{bannerDelay=6,banners={[1]={bannerType=1,image=\"banner.png\",offerId=4000000002,unknownByte1=9,unknownByte2=10}},categoryName=\"Home\","
                  "disableReasons={},menuFilter={[1]=\"all\"},offers={[1]={coinType=0,collection=0,disabledReasonIndex=0,id=4000000001,name=\"Mount\","
                  "outfit={lookBody=0,lookFeet=8,lookHead=5,lookLegs=0},popularityScore=0,price=0,productsCapacity=0,sexId=1,stateNewUntil=0,tryOnType=0,"
                  "type=2,unknownByte=0,unknownByte2=0,unknownU16=0,userConfiguration=0}},redirectId=4294967295,tooManyResults=<absent>}" },
        { "home", "{bannerDelay=<absent>,banners=<absent>,categoryName=\"home\",disableReasons={},menuFilter={[1]=\"all\"},offers={[1]=" + offer +
                  "},redirectId=4294967295,tooManyResults=<absent>}" },
        { "Search", "{bannerDelay=<absent>,banners=<absent>,categoryName=\"Search\",disableReasons={},menuFilter={[1]=\"all\"},offers={[1]=" + offer +
                    "},redirectId=4294967295,tooManyResults=true}" },
    };
    for (const auto& c : cases) {
        page.categoryName = c.category;
        EXPECT_EQ(pushed(page, pageForm), c.golden) << c.category;
    }
}

TEST_F(LuaStoreRecordTest, HomeOfferKeysFollowTheType)
{
    StoreHomeOffer home;
    home.icon = "i.png";
    home.mountClientId = 1;
    home.itemType = 2;
    home.sexId = 3;
    // The keys each type adds; type 4 adds none.
    const std::vector<std::string> varying[] = {
        { "icon=\"i.png\"" }, { "mountClientId=1" }, { "outfit={lookBody=0,lookFeet=0,lookHead=0,lookLegs=0}", "sexId=3" }, { "itemType=2" }, {}
    };
    for (uint8_t type = 0; type < 5; ++type) {
        home.type = type;
        const std::string keys = pushed(home, homeOfferForm);
        for (uint8_t other = 0; other < 5; ++other) {
            for (const auto& key : varying[other]) {
                if (other == type) {
                    EXPECT_NE(keys.find(key), std::string::npos) << int(type) << ": " << keys;
                } else {
                    EXPECT_EQ(keys.find(key), std::string::npos) << int(type) << ": " << keys;
                }
            }
        }
        EXPECT_EQ(keys.find('!'), std::string::npos);
    }
}

TEST_F(LuaStoreRecordTest, CategoriesAreTwoLevelsDeep)
{
    StoreCategory top{ "Mounts", "", 1, { "m.png" }, {} };
    EXPECT_EQ(pushed(top, "{'name', 'parent', 'state', 'icons', 'subCategories'}"),
              "{icons={[1]=\"m.png\"},name=\"Mounts\",parent=<absent>,state=1,subCategories={}}");
    StoreCategory grandChild{ "Rare", "Horses", 0, {}, {} };
    StoreCategory child{ "Horses", "Mounts", 2, {}, { grandChild } };
    top.subCategories = { child };
    EXPECT_EQ(pushed(std::vector<StoreCategory>{ top }),
              "{[1]={icons={[1]=\"m.png\"},name=\"Mounts\",state=1,subCategories={[1]={icons={},name=\"Horses\",parent=\"Mounts\",state=2,subCategories={}}}}}");
}

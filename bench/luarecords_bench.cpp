// A store page of 500 offers with two sub-offers each pushed as the scripts
// see it, against the floor: the same tables, with the same keys and sizes,
// built by hand with lua_createtable, lua_setfield and lua_rawseti.
#include <string>

#include <benchmark/benchmark.h>

#include <client/base/gamefeatures.h>
#include <client/game/records/luastorerecords.h>

namespace
{
    constexpr int offerCount = 500;

    StoreOffersPage makePage()
    {
        StoreOffersPage page;
        page.categoryName = "Mounts";
        page.redirectId = 7;
        page.menuFilter = { "all", "new" };
        for (int i = 0; i < offerCount; ++i) {
            StoreOffer offer;
            offer.name = "Offer " + std::to_string(i);
            offer.id = 100000u + i;
            offer.description = "An offer of the store page";
            offer.price = 250;
            offer.state = 1;
            offer.basePrice = 300;
            offer.disabled = i % 7 == 0;
            offer.reasonIdDisable = "not enough coins";
            offer.type = static_cast<uint8_t>(i % 5);
            offer.icon = "offer.png";
            offer.mountId = offer.itemId = offer.outfitId = offer.maleOutfitId = offer.femaleOutfitId = static_cast<uint16_t>(i);
            offer.tryOnType = 1;
            offer.collection = 2;
            offer.popularityScore = 3;
            offer.stateNewUntil = 4;
            offer.productsCapacity = 5;
            for (int j = 0; j < 2; ++j) {
                StoreSubOffer sub;
                sub.id = 200000u + i * 2 + j;
                sub.count = static_cast<uint16_t>(j + 1);
                sub.price = 250;
                sub.state = static_cast<uint8_t>(j * 2);
                sub.name = "Sub-offer";
                sub.description = "One of them";
                sub.icons = { "sub.png" };
                sub.parent = offer.name;
                offer.subOffers.push_back(sub);
            }
            page.offers.push_back(std::move(offer));
        }
        return page;
    }

    void setString(lua_State* L, const char* key, const std::string& value)
    {
        lua_pushlstring(L, value.data(), value.size());
        lua_setfield(L, -2, key);
    }
    void setInteger(lua_State* L, const char* key, lua_Integer value)
    {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    }
    void setNumber(lua_State* L, const char* key, double value)
    {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, key);
    }
    void setBoolean(lua_State* L, const char* key, bool value)
    {
        lua_pushboolean(L, value);
        lua_setfield(L, -2, key);
    }
    void pushStrings(lua_State* L, const std::vector<std::string>& strings)
    {
        lua_createtable(L, static_cast<int>(strings.size()), 0);
        for (size_t i = 0; i < strings.size(); ++i) {
            lua_pushlstring(L, strings[i].data(), strings[i].size());
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }

    void pushSubOfferByHand(lua_State* L, const StoreSubOffer& sub)
    {
        lua_createtable(L, 0, 14);
        setNumber(L, "id", sub.id);
        setInteger(L, "count", sub.count);
        setNumber(L, "price", sub.price);
        setInteger(L, "coinType", sub.coinType);
        setBoolean(L, "disabled", sub.disabled);
        if (sub.disabled) {
            setInteger(L, "disabledReason", sub.disabledReason);
            setInteger(L, "reasonIdDisable", sub.reasonIdDisable);
        }
        setInteger(L, "state", sub.state);
        if (sub.state == 2) {
            setNumber(L, "validUntil", sub.validUntil);
            setNumber(L, "basePrice", sub.basePrice);
        }
        setString(L, "name", sub.name);
        setString(L, "description", sub.description);
        pushStrings(L, sub.icons);
        lua_setfield(L, -2, "icons");
        setString(L, "parent", sub.parent);
    }

    void pushOfferByHand(lua_State* L, const StoreOffer& offer)
    {
        lua_createtable(L, 0, 20);
        setString(L, "name", offer.name);
        lua_createtable(L, static_cast<int>(offer.subOffers.size()), 0);
        for (size_t i = 0; i < offer.subOffers.size(); ++i) {
            pushSubOfferByHand(L, offer.subOffers[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L, -2, "subOffers");
        setString(L, "description", offer.description);
        setNumber(L, "id", offer.id);
        setNumber(L, "price", offer.price);
        setInteger(L, "state", offer.state);
        setNumber(L, "basePrice", offer.basePrice);
        setBoolean(L, "disabled", offer.disabled);
        if (offer.disabled)
            setString(L, "reasonIdDisable", offer.reasonIdDisable);
        setInteger(L, "type", offer.type);
        switch (offer.type) {
            case 0: setString(L, "icon", offer.icon); break;
            case 1: setInteger(L, "mountId", offer.mountId); break;
            case 2: setInteger(L, "outfitId", offer.outfitId); break;
            case 3: setInteger(L, "itemId", offer.itemId); break;
            case 4:
                setInteger(L, "sex", offer.sex);
                setInteger(L, "maleOutfitId", offer.maleOutfitId);
                setInteger(L, "femaleOutfitId", offer.femaleOutfitId);
                break;
            default: break;
        }
        if (offer.type == 2 || offer.type == 4) {
            setInteger(L, "outfitHead", offer.outfitHead);
            setInteger(L, "outfitBody", offer.outfitBody);
            setInteger(L, "outfitLegs", offer.outfitLegs);
            setInteger(L, "outfitFeet", offer.outfitFeet);
        }
        setInteger(L, "tryOnType", offer.tryOnType);
        setInteger(L, "collection", offer.collection);
        setInteger(L, "popularityScore", offer.popularityScore);
        setNumber(L, "stateNewUntil", offer.stateNewUntil);
        setInteger(L, "productsCapacity", offer.productsCapacity);
    }

    void pushPageByHand(lua_State* L, const StoreOffersPage& page)
    {
        lua_createtable(L, 0, 8);
        setString(L, "categoryName", page.categoryName);
        setNumber(L, "redirectId", page.redirectId);
        pushStrings(L, page.menuFilter);
        lua_setfield(L, -2, "menuFilter");
        pushStrings(L, page.disableReasons);
        lua_setfield(L, -2, "disableReasons");
        lua_createtable(L, static_cast<int>(page.offers.size()), 0);
        for (size_t i = 0; i < page.offers.size(); ++i) {
            pushOfferByHand(L, page.offers[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L, -2, "offers");
    }

    template<typename Push>
    void runPagePush(benchmark::State& state, Push push)
    {
        g_lua.init();
        g_gameFeatures.storeClientVersion(1300);
        const StoreOffersPage page = makePage();
        lua_State* L = g_lua.getState();
        for (auto _ : state) {
            push(L, page);
            // Both make the same garbage: it is collected outside the measure,
            // so that the collector's pace does not decide the ratio.
            state.PauseTiming();
            lua_settop(L, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * offerCount);
        g_gameFeatures = GameFeatures();
        g_lua.terminate();
    }
}

static void BM_StorePagePush(benchmark::State& state)
{
    runPagePush(state, [](lua_State*, const StoreOffersPage& page) { luavalue_push(page); });
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_StorePagePush);

static void BM_StorePagePush_Baseline(benchmark::State& state)
{
    runPagePush(state, &pushPageByHand);
}
BENCHMARK(BM_StorePagePush_Baseline);

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/attachableobject.h>
#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/item.h>
#include <client/game/mapinterface.h>
#include <client/game/session/game.h>
#include <client/game/thing.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/ui/uiwidget.h>

#include "client/things/datfixture.h"
#include "framework/luaengine/luacalltestsupport.h"

// The map as the model sees it: tile flags by position and the registry of
// attached widgets; everything else answers nothing.
class ModelMap : public MapInterface
{
public:
    TilePtr getTile(const Position&) override { return nullptr; }
    TilePtr getOrCreateTile(const Position&) override { return nullptr; }
    bool removeThing(const ThingPtr&) override { return false; }
    bool removeStaticText(const StaticTextPtr&) override { return false; }
    bool removeAnimatedText(const AnimatedTextPtr&) override { return false; }
    void addAnimatedText(const AnimatedTextPtr&, const Position&) override {}
    Position getCentralPosition() override { return {}; }
    void findPathAsync(const Position&, const Position&, std::function<void(const PathFindResultPtr&)>) override {}
    bool isWidgetAttached(const UIWidgetPtr& widget) override { return widgets.contains(widget); }
    void addAttachedWidgetToObject(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& owner) override { widgets.emplace(widget, owner); }
    bool removeAttachedWidgetFromObject(const UIWidgetPtr& widget) override
    {
        if (widgets.erase(widget) == 0)
            return false;
        if (!widget->isDestroyed())
            widget->destroy();
        return true;
    }
    void tellMinimapOfDescribedTile() override {}
    void onThingTypeChanged(const Position&) override {}
    void requestViewsRefresh() override {}
    void resetAwareRange() override {}
    void cleanSession() override {}
    Light getLight() override { return {}; }
    uint8_t getAwareRangeLeft() override { return 0; }
    uint8_t getAwareRangeTop() override { return 0; }
    uint32_t getTileFlags(const Position& position) override
    {
        const auto it = tileFlags.find(position.toString());
        return it == tileFlags.end() ? 0 : it->second;
    }

    uint16_t getGroundSpeed(const TilePtr&) override { return 100; }
    uint8_t getDrawElevation(const TilePtr&) override { return 0; }
    void addWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    void removeWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    bool canShoot(const TilePtr&, int) override { return false; }
    void updateSelectedThing(const TilePtr&) override {}
    bool isWalkable(const TilePtr&, bool) override { return false; }
    std::vector<CreaturePtr> getWalkingCreatures(const TilePtr&) override { return {}; }

    std::map<std::string, uint32_t> tileFlags;
    std::map<UIWidgetPtr, std::shared_ptr<LuaObject>> widgets;
};

// The game model over a small thing-data file, a fake map, a Lua state in
// which the model's classes are known, and a clock the test moves.
class ModelTest : public LuaCallTest
{
protected:
    // Item ids of the thing-data file.
    enum ItemId : uint16_t
    {
        CountedCoins = 100, // stackable, 4 x 2 patterns
        PlainStack,         // stackable, one pattern
        Flask,              // fluid container, 4 x 2 patterns
        Floor,              // ground, 4 x 4 x 1 patterns
        Hook,               // hangable, 3 patterns in x
        Torch,              // 3 phases, light 5 of colour 200
        Puddle,             // splash
        Roof,               // on top
        Wall,               // on bottom
        Border,             // ground border
        Chest,              // container
        LastItem = Chest
    };
    // Effect 1 has 4 phases; creature 1 and missile 1 one each.
    static constexpr uint16_t EffectPhases = 4;

    void SetUp() override
    {
        LuaCallTest::SetUp();
        m_savedFeatures = g_gameFeatures;
        g_gameFeatures.storeClientVersion(960);
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, false);
        g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, false);
        g_gameFeatures.setFeature(Bsq::GameIdleAnimations, false);
        g_things.init();
        FileStream stream("model.dat", thingData());
        g_things.readDat(stream);
        g_mapInterface = &m_map;
        // The session the model reaches, started as the client starts it.
        g_game.init();
        g_dispatcher.init();
        setMillis(1'000'000);
        g_lua.registerClass<AttachableObject>();
        g_lua.registerClass<Thing, AttachableObject>();
        g_lua.registerClass<Item, Thing>();
        g_lua.registerClass<AttachedEffect>();
        g_lua.registerClass<Container>();
        g_lua.registerClass<UIWidget>();
    }

    void TearDown() override
    {
        for (const GameConfig::Key* key : m_changedKeys)
            g_gameConfig.assign(*key, key->defaultValue);
        // Scheduled work left by the test runs now, while its objects and Lua are there.
        advance(100'000'000);
        g_dispatcher.poll();
        g_dispatcher.poll();
        g_game.terminate();
        g_mapInterface = nullptr;
        g_things.terminate();
        g_gameFeatures = m_savedFeatures;
        LuaCallTest::TearDown();
    }

    // A value of the game setup until the test ends.
    void setConfig(std::string_view node, std::string_view name, const GameConfig::Value& value)
    {
        const GameConfig::Key* key = GameConfig::findKey(node, name);
        ASSERT_NE(key, nullptr) << name;
        ASSERT_TRUE(g_gameConfig.assign(*key, value)) << name;
        m_changedKeys.push_back(key);
    }

    static void setMillis(int64_t millis)
    {
        s_millis = millis;
        g_clock.setFrameTime(millis * 1000);
    }
    static void advance(int64_t millis) { setMillis(s_millis + millis); }
    static int64_t millis() { return s_millis; }

    // Makes the object the Lua global `name`.
    template<typename T>
    static std::shared_ptr<T> expose(const std::string& name, const std::shared_ptr<T>& object)
    {
        g_lua.pushObject(object);
        g_lua.setGlobal(name);
        return object;
    }

    static ItemPtr item(uint16_t id, uint16_t count = 0)
    {
        auto made = Item::create(id);
        made->setCount(count);
        return made;
    }

    ModelMap m_map;

private:
    static std::string thingData()
    {
        using datfixture::Bytes;
        using datfixture::FrameGroup;
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        const auto group = [](uint8_t x, uint8_t y, uint8_t z = 1, uint8_t phases = 1) {
            FrameGroup g;
            g.patternX = x;
            g.patternY = y;
            g.patternZ = z;
            g.phases = phases;
            return std::vector<FrameGroup>{ g };
        };
        Bytes dat;
        dat.header(0x1234, LastItem, 1, 1, 1);
        dat.record(Bytes().u8(ThingAttrStackable), group(4, 2), format);
        dat.record(Bytes().u8(ThingAttrStackable), format);
        dat.record(Bytes().u8(ThingAttrFluidContainer), group(4, 2), format);
        dat.record(Bytes().u8(ThingAttrGround).u16(150), group(4, 4, 1), format);
        dat.record(Bytes().u8(ThingAttrHangable), group(3, 1), format);
        dat.record(Bytes().u8(ThingAttrLight).u16(5).u16(200), group(1, 1, 1, 3), format);
        dat.record(Bytes().u8(ThingAttrSplash), format);
        dat.record(Bytes().u8(ThingAttrOnTop), format);
        dat.record(Bytes().u8(ThingAttrOnBottom), format);
        dat.record(Bytes().u8(ThingAttrGroundBorder), format);
        dat.record(Bytes().u8(ThingAttrContainer), format);
        dat.record(Bytes(), format, true);
        dat.record(Bytes(), group(1, 1, 1, EffectPhases), format);
        dat.record(Bytes(), format);
        return dat.str();
    }

    GameFeatures m_savedFeatures;
    std::vector<const GameConfig::Key*> m_changedKeys;
    static inline int64_t s_millis = 0;
};

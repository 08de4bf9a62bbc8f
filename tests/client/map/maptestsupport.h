#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/creature.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/game/player.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/map/mapviewinterface.h>
#include <client/map/minimapinterface.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/ui/uiwidget.h>

#include "client/game/walkingtestsupport.h"
#include "client/things/datfixture.h"
#include "framework/core/fakeclock.h"
#include "framework/luaengine/luacalltestsupport.h"

// g_map started over a small thing-data file, centred on (100, 100, 7), with
// the Lua classes of tiles and things known and a clock the test moves.
class MapTest : public LuaCallTest
{
protected:
    enum ItemId : uint16_t
    {
        Ground = 100, // speed 150, minimap colour 20
        Border,       // ground border
        Wall,         // on bottom, blocks projectiles, minimap colour 30
        Roof,         // on top
        Coin,         // common
        Table,        // common, elevation 8
        Rock,         // common, not walkable, not pathable, blocks projectiles
        Marble,       // ground, full ground
        Lamp,         // common, light
        Statue,       // common, 2 x 2 tiles
        Dust,         // common, ignore look
        Puddle,       // splash
        HookWall,     // on bottom, hooks east
        Corpse,       // common, lying corpse
        BigGround,    // ground, 2 x 2 tiles
        BigCorpse,    // common, lying corpse, 2 x 2 tiles
        Banner,       // common, 3 patterns across (chosen by the position)
        LastItem = Banner
    };
    // Creature 1 is 1 × 1; effect 1 is a top effect with 4 phases, effects 2 to 13 ordinary ones.

    void SetUp() override
    {
        LuaCallTest::SetUp();
        g_gameFeatures.storeClientVersion(960);
        g_things.init();
        FileStream stream("map.dat", thingData());
        g_things.readDat(stream);
        // No texture is built here: the looks count as see-through, so coverage answers can be cached.
        for (uint16_t id = Ground; id <= LastItem; ++id)
            g_things.rawGetThingType(id, ThingCategoryItem)->setOpaque(0);
        g_dispatcher.init();
        g_drawDispatcher.init();
        g_lua.registerClass<AttachableObject>();
        g_lua.registerClass<Thing, AttachableObject>();
        g_lua.registerClass<Item, Thing>();
        g_lua.registerClass<Effect, Thing>();
        g_lua.registerClass<Tile, AttachableObject>();
        g_lua.registerClass("Creature", "Thing");
        g_lua.registerClass("Player", "Creature");
        g_lua.registerClass<UIWidget>();
        g_map.init();
        g_map.setCentralPosition(Center);
        g_dispatcher.poll();
        g_drawDispatcher.poll();
    }

    void TearDown() override
    {
        g_game.enableTileThingLuaCallback(false);
        g_map.terminate();
        g_map.setCentralPosition({});
        g_map.setAwareRange({});
        g_map.setLight({});
        g_map.setFloatingEffect(true);
        for (int i = 0; i < 4; ++i) {
            m_clock.advance(100000);
            g_dispatcher.poll();
            g_drawDispatcher.poll();
        }
        g_things.terminate();
        LuaCallTest::TearDown();
    }

    // Until the test ends, with the versions and features.
    static void setConfig(std::string_view node, std::string_view name, const GameConfig::Value& value)
    {
        WalkingSettingsScope::setConfig(node, name, value);
    }

    static ItemPtr item(uint16_t id) { return Item::create(id); }
    static EffectPtr effect(uint16_t id)
    {
        auto made = std::make_shared<Effect>();
        made->setId(id);
        return made;
    }
    template<typename T = Creature>
    static std::shared_ptr<T> creature(uint32_t id)
    {
        auto made = std::make_shared<T>();
        made->setId(id);
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(1);
        made->setOutfit(outfit, false);
        return made;
    }
    // A creature known to the map and standing at the position.
    template<typename T = Creature>
    static std::shared_ptr<T> place(uint32_t id, const Position& position)
    {
        auto made = creature<T>(id);
        g_map.addCreature(made);
        g_map.addThing(made, position, -1);
        return made;
    }
    static std::vector<uint32_t> ids(const std::vector<CreaturePtr>& creatures)
    {
        std::vector<uint32_t> out;
        for (const CreaturePtr& c : creatures)
            out.push_back(c->getId());
        return out;
    }
    // The tile's stack as item ids, creatures as "c<id>".
    static std::string stack(const TilePtr& tile)
    {
        std::string out;
        for (const ThingPtr& thing : tile->getThings()) {
            if (!out.empty())
                out += ' ';
            out += thing->isCreature() ? "c" + std::to_string(thing->getId()) : std::to_string(thing->getId());
        }
        return out;
    }

    static constexpr Position Center{ 100, 100, 7 };
    WalkingSettingsScope m_settings;
    FakeClock m_clock;

private:
    static std::string thingData()
    {
        using datfixture::Bytes;
        using datfixture::FrameGroup;
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        FrameGroup big;
        big.width = 2;
        big.height = 2;
        FrameGroup phases;
        phases.phases = 4;
        FrameGroup patterned;
        patterned.patternX = 3;
        Bytes dat;
        dat.header(0x1234, LastItem, 1, 13, 1);
        dat.record(Bytes().u8(ThingAttrGround).u16(150).u8(ThingAttrMinimapColor).u16(20), format);
        dat.record(Bytes().u8(ThingAttrGroundBorder), format);
        dat.record(Bytes().u8(ThingAttrOnBottom).u8(ThingAttrBlockProjectile).u8(ThingAttrMinimapColor).u16(30), format);
        dat.record(Bytes().u8(ThingAttrOnTop), format);
        dat.record(Bytes(), format);
        dat.record(Bytes().u8(ThingAttrElevation).u16(8), format);
        dat.record(Bytes().u8(ThingAttrNotWalkable).u8(ThingAttrNotPathable).u8(ThingAttrBlockProjectile), format);
        dat.record(Bytes().u8(ThingAttrGround).u16(100).u8(ThingAttrFullGround), format);
        dat.record(Bytes().u8(ThingAttrLight).u16(5).u16(200), format);
        dat.record(Bytes(), { big }, format);
        dat.record(Bytes().u8(ThingAttrIgnoreLook), format);
        dat.record(Bytes().u8(ThingAttrSplash), format);
        dat.record(Bytes().u8(ThingAttrOnBottom).u8(ThingAttrHookEast), format);
        dat.record(Bytes().u8(ThingAttrLyingCorpse), format);
        dat.record(Bytes().u8(ThingAttrGround).u16(100), { big }, format);
        dat.record(Bytes().u8(ThingAttrLyingCorpse), { big }, format);
        dat.record(Bytes(), { patterned }, format);
        dat.record(Bytes(), format, true);
        dat.record(Bytes().u8(ThingAttrTopEffect), { phases }, format);
        for (int effect = 2; effect <= 13; ++effect) // 13 is the look of invisible creatures
            dat.record(Bytes(), format);
        dat.record(Bytes(), format);
        return dat.str();
    }
};

#pragma once

#include <memory>
#include <string>

#include <client/game/creature.h>
#include <client/game/session/game.h>
#include <framework/core/eventdispatcher.h>

#include "creaturetypes.h"
#include "tilemap.h"
#include "framework/core/fakeclock.h"
#include "framework/luaengine/luacalltestsupport.h"
#include "walkingtestsupport.h"

// Creatures with Lua handlers that write what they hear into `events`, on an
// injected clock and a fake map, with creature types 1 (two z patterns, for
// mounts), 2 (three phases) and 3 (addons and colour masks), items 100 and
// 101 and effects 1 to 13.
class CreatureTest : public LuaCallTest
{
protected:
    void SetUp() override
    {
        LuaCallTest::SetUp();
        // The session the model reaches, started as the client starts it.
        g_game.init();
        g_dispatcher.init();
        g_lua.registerClass("Creature");
        for (const char* kind : { "Player", "Monster", "Npc" })
            g_lua.registerClass(kind, "Creature");
        g_lua.registerClass("Paperdoll");
        run(R"(
            events = {}
            function listen(object, ...)
                for _, name in ipairs({...}) do
                    object[name] = function(self, ...) events[#events + 1] = name .. ' ' .. serArgs(...) end
                end
            end
        )");
    }

    void TearDown() override
    {
        // Walk updates and posted events hold creatures: they run out before
        // the Lua state goes.
        for (int i = 0; i < 8; ++i) {
            m_clock.advance(100000);
            g_dispatcher.poll();
        }
        g_game.terminate();
        LuaCallTest::TearDown();
    }

    template<typename T = Creature>
    std::shared_ptr<T> make(const std::string& global = "creature")
    {
        auto creature = std::make_shared<T>();
        g_lua.pushObject(creature);
        g_lua.setGlobal(global);
        return creature;
    }

    // What the handlers heard since the last call, joined by ";".
    std::string events() { return eval("local s = table.concat(events, ';') events = {} return s"); }

    static Outfit creatureOutfit(uint16_t type = 1)
    {
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(type);
        return outfit;
    }

    static creaturetypes::Look mountable()
    {
        creaturetypes::Look look;
        look.group.patternZ = 2;
        return look;
    }
    static creaturetypes::Look threePhases()
    {
        creaturetypes::Look look;
        look.group.phases = 3;
        return look;
    }
    // Four directions, two addons and the four colour masks: sprite 2 is
    // the mask layer of every frame.
    static creaturetypes::Look dressed()
    {
        creaturetypes::Look look;
        look.group.layers = 2;
        look.group.patternX = 4;
        look.group.patternY = 3;
        for (uint64_t i = 0; i < look.group.spriteCount(); ++i)
            look.group.sprites.push_back(i % 2 == 0 ? 1 : 2);
        return look;
    }

    WalkingSettingsScope m_settings;
    FakeClock m_clock;
    TileMap m_map;
    creaturetypes::Scope m_types{ { mountable(), threePhases(), dressed() }, 2, std::vector<creaturetypes::Look>(13) };
};

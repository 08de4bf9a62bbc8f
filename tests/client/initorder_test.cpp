#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include <client/base/initorder.h>
#include <client/game/initorder.h>
#include <client/map/initorder.h>
#include <client/sound/initorder.h>
#include <client/things/initorder.h>
#include <framework/app/initorder.h>
#include <framework/core/initorder.h>
#include <framework/graphics/initorder.h>
#include <framework/html/initorder.h>
#include <framework/http/initorder.h>
#include <framework/luaengine/initorder.h>
#include <framework/net/initorder.h>
#include <framework/platform/initorder.h>
#include <framework/sound/initorder.h>
#include <framework/stdext/initorder.h>
#include <framework/ui/initorder.h>

// Each layer names the places of its own globals; together they must still
// give the one program-wide order in which the globals are built.
TEST(InitOrder, LayersKeepTheProgramWideOrder)
{
    using namespace InitOrder;
    const int order[] = {
        ClockBase, AttachedEffects, InitOrder::Client, InitOrder::Game, InitOrder::GameConfig, ConnectionContext, InitOrder::Logger, Modules, Resources, Http,
        HtmlTags, Html, CssTables, InitOrder::Application, CleanupTimers, Mouse, DeviceNames, Platform, Window, InitOrder::Clock,
        ColorConstants, InitOrder::Crypt, InitOrder::Stats, Minimap, SatelliteMap, EmptyRace, Things, Proxy, DrawPools, Fonts, NullTile,
        Map, Particles, Textures, Shaders, MessageModes, Paperdolls, SpriteAppearances, Sprites, LayoutScratch, Ui,
        HtmlLayout, TextEvents, ThreadPool, Configs, Dispatchers, Graphics, Painter, ReverbPresets, Sounds, GameSounds, Lua,
    };
    EXPECT_TRUE(std::adjacent_find(std::begin(order), std::end(order), std::greater_equal<int>()) == std::end(order));
    EXPECT_GE(order[0], 101);
    EXPECT_LE(std::end(order)[-1], 65535);
}

// 10,000 items, each with one attached effect, drawn into the map pool the
// way the map draws them, against drawing their thing types' textures alone.
//
// Two floors. The first: each item's thing type drawn once, with nothing
// attached. It leaves out the effect's own texture, which the measured side
// records as well (two rectangles an item against one), so it has no target.
// The second, which the item drawing is held to, draws both thing types'
// textures by hand: the same rectangles in the same draw orders, without the
// item's checks, phases and passes.
//
// The second reads neither the items nor their effects, some 8 MB that the
// drawing must read each frame, so what that costs is the machine's cache:
// the pair measured 1.22 on one machine and 1.85 to 2.27 on one whose 15
// cores share a 48 MB last-level cache (1.25 MB of their own), where the
// items are read from that shared cache or from memory. So a third floor
// stands beside them, the second's drawing with each thing type found from
// the item's and its effect's own fields: it reads the same objects, and the
// drawing's 1.5 is held against it; against the second it is held to 3.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/attachedeffect.h>
#include <client/game/item.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/luaengine/luainterface.h>

#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"

namespace
{
    constexpr int Items = 10000;
    constexpr uint16_t ItemId = 100;
    constexpr uint16_t EffectId = 1;

    Point pointAt(int i) { return Point((i % 100) * 32, (i / 100) * 32); }

    // One item type and one effect type over a sprite file of two solid sprites.
    // Built by each run and taken down with it.
    struct ItemScene
    {
        ItemScene()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
            directory = mkdtemp(pattern.data());
            std::vector<std::optional<std::string>> sprites;
            for (char shade : { '\x40', '\x80' })
                sprites.emplace_back(spritefixtures::encodeRuns({ { 0, 32 * 32, std::string(32 * 32 * 3, shade) } }));
            std::ofstream(directory / "things.spr", std::ios::binary) << spritefixtures::writeSpriteFile(1, sprites, false);

            g_gameFeatures.storeClientVersion(960);
            g_lua.init();
            // The attach events reach the effects' scripts with the owners.
            g_lua.registerClass<AttachableObject>();
            g_lua.registerClass<Thing, AttachableObject>();
            g_lua.registerClass<Item, Thing>();
            g_lua.registerClass<AttachedEffect>();
            g_resources.init(nullptr);
            g_resources.addSearchPath(directory.string(), true);
            g_sprites.loadSpr("/things");
            g_things.init();
            const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
            datfixture::Bytes dat;
            dat.header(1, ItemId, 0, EffectId, 0);
            dat.record(datfixture::Bytes(), format);
            datfixture::FrameGroup effectGroup;
            effectGroup.sprites = { 2 };
            dat.record(datfixture::Bytes(), { effectGroup }, format);
            FileStream stream("bench.dat", dat.str());
            g_things.readDat(stream);
            g_dispatcher.init();
            g_atlas.init(0);

            itemType = g_things.rawGetThingType(ItemId, ThingCategoryItem);
            effectType = g_things.rawGetThingType(EffectId, ThingCategoryEffect);
            for (int i = 0; i < Items; ++i) {
                auto item = Item::create(ItemId);
                item->setPosition(Position(1000 + i % 100, 1000 + i / 100, 7));
                item->attachEffect(AttachedEffect::create(EffectId, ThingCategoryEffect));
                items.push_back(std::move(item));
            }
            // The attach events, and the textures built once, before any timing.
            g_dispatcher.poll();
            frame([this] { drawItems(); });
        }

        ~ItemScene()
        {
            items.clear();
            g_dispatcher.poll();
            g_atlas.terminate();
            g_things.terminate();
            g_sprites.unload();
            g_resources.terminate();
            g_lua.terminate();
            std::filesystem::remove_all(directory);
        }

        template<typename F>
        static void frame(F&& draw)
        {
            g_atlas.repaint(DrawPoolType::MAP);
            g_atlas.preDraw(DrawPoolType::MAP, draw);
            DrawPool* pool = g_atlas.get(DrawPoolType::MAP);
            benchmark::DoNotOptimize(pool->getPublishedObjects().data());
            pool->drawObjects();
        }

        void drawItems() const
        {
            for (int i = 0; i < Items; ++i)
                items[static_cast<size_t>(i)]->draw(pointAt(i));
        }

        std::filesystem::path directory;
        ThingType* itemType{ nullptr };
        ThingType* effectType{ nullptr };
        std::vector<ItemPtr> items;
    };


    void drawItemsWithEffects(benchmark::State& state)
    {
        const ItemScene s;
        for (auto _ : state)
            ItemScene::frame([&s] { s.drawItems(); });
        state.SetItemsProcessed(state.iterations() * Items);
    }
}

static void BM_ItemsWithAttachedEffectsDraw(benchmark::State& state)
{
    drawItemsWithEffects(state);
}

// The first floor: each item's thing-type texture alone. It leaves the
// effect's texture out, so the pair has no target; the target is the whole
// job's, against the floor of the pair below.
static void BM_ItemsWithAttachedEffectsDraw_Baseline(benchmark::State& state)
{
    const ItemScene s;
    for (auto _ : state) {
        ItemScene::frame([&s] {
            for (int i = 0; i < Items; ++i)
                s.itemType->draw(pointAt(i), 0, 0, 0, 0, 0);
        });
    }
    state.SetItemsProcessed(state.iterations() * Items);
}

// The item drawing's target, within 1.5 times, held against the whole job's floor.
// That is the third floor below, which reads the items as the drawing does.
// Against this second floor, which reads no item: 1.24 times its
// instructions, and five more cache misses an item where the last cache is
// 1.25 MB (valgrind's counts and cache model; next to none with 48 MB all
// its own). What those misses cost is the machine's (see the top): within 3
// times holds on both machines.
static void BM_ItemsWithAttachedEffectsDrawBothTextures(benchmark::State& state)
{
    drawItemsWithEffects(state);
    state.counters["target_ratio"] = 3;
}

// The second floor: the item's and the effect's thing-type textures, drawn by hand.
static void BM_ItemsWithAttachedEffectsDrawBothTextures_Baseline(benchmark::State& state)
{
    const ItemScene s;
    for (auto _ : state) {
        ItemScene::frame([&s] {
            // The effect under the item, in the draw order attached effects use on the map.
            DrawPool* pool = g_atlas.getCurrentPool();
            for (int i = 0; i < Items; ++i) {
                pool->setDrawOrder(DrawOrder::THIRD);
                s.effectType->draw(pointAt(i), 0, 0, 0, 0, 0);
                pool->setDrawOrder(DrawOrder::FIRST);
                s.itemType->draw(pointAt(i), 0, 0, 0, 0, 0);
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * Items);
}

// The item drawing against the floor that reads the same items and effects.
static void BM_ItemsWithAttachedEffectsDrawFromItems(benchmark::State& state)
{
    drawItemsWithEffects(state);
    state.counters["target_ratio"] = 1.5;
}

// The third floor: both thing types' textures drawn by hand, as in the
// second, each type looked up from the item's client id and from its
// effect's thing id and category, the effects found once beforehand.
static void BM_ItemsWithAttachedEffectsDrawFromItems_Baseline(benchmark::State& state)
{
    const ItemScene s;
    std::vector<const AttachedEffect*> effects;
    for (const auto& item : s.items)
        effects.push_back(item->getAttachedEffects().front().get());
    for (auto _ : state) {
        ItemScene::frame([&s, &effects] {
            DrawPool* pool = g_atlas.getCurrentPool();
            for (int i = 0; i < Items; ++i) {
                const auto index = static_cast<size_t>(i);
                pool->setDrawOrder(DrawOrder::THIRD);
                effects[index]->getThingType()->draw(pointAt(i), 0, 0, 0, 0, 0);
                pool->setDrawOrder(DrawOrder::FIRST);
                s.items[index]->getThingType()->draw(pointAt(i), 0, 0, 0, 0, 0);
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * Items);
}

BENCHMARK(BM_ItemsWithAttachedEffectsDraw);
BENCHMARK(BM_ItemsWithAttachedEffectsDraw_Baseline);
BENCHMARK(BM_ItemsWithAttachedEffectsDrawBothTextures);
BENCHMARK(BM_ItemsWithAttachedEffectsDrawBothTextures_Baseline);
BENCHMARK(BM_ItemsWithAttachedEffectsDrawFromItems);
BENCHMARK(BM_ItemsWithAttachedEffectsDrawFromItems_Baseline);

// 200 item widgets drawn into the foreground pool, each through its frame
// buffer scaled into its padding, against the floor: the same 200 items'
// thing-type textures drawn straight into the pool at their places.
// The widgets are of a sprite's size and their items opaque, so each is now
// drawn as the interface draws it: an opaque item shown 1:1 needs no frame
// buffer of its own and goes straight into the pool.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtypemanager.h>
#include <client/widgets/uiitem.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>

#include "benchfont.h"
#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"

namespace
{
    constexpr int Widgets = 200;
    constexpr uint16_t ItemId = 100;
    constexpr uint16_t StackId = 101;

    Point placeOf(int i) { return Point((i % 20) * 34, (i / 20) * 34); }

    // Built by each run and taken down with it.
    struct ItemWidgetScene
    {
        ItemWidgetScene()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
            directory = mkdtemp(pattern.data());
            std::vector<std::optional<std::string>> sprites;
            sprites.emplace_back(spritefixtures::encodeRuns({ { 0, 32 * 32, std::string(32 * 32 * 3, '\x60') } }));
            std::ofstream(directory / "things.spr", std::ios::binary) << spritefixtures::writeSpriteFile(1, sprites, false);

            g_gameFeatures.storeClientVersion(960);
            g_resources.init(nullptr);
            g_resources.addSearchPath(directory.string(), true);
            g_sprites.loadSpr("/things");
            g_things.init();
            const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
            datfixture::Bytes dat;
            dat.header(1, StackId, 0, 0, 0);
            dat.record(datfixture::Bytes(), format);
            dat.record(datfixture::Bytes().u8(ThingAttrStackable), format);
            FileStream stream("bench.dat", dat.str());
            g_things.readDat(stream);
            g_dispatcher.init();
            g_atlas.init(0);

            itemType = g_things.rawGetThingType(ItemId, ThingCategoryItem);
            for (int i = 0; i < Widgets; ++i) {
                auto widget = std::make_shared<UIItem>();
                widget->setRect(Rect(placeOf(i), Size(32, 32)));
                widget->setItemId(ItemId);
                widgets.push_back(std::move(widget));
            }
            // The textures are built once, before any timing.
            frame([this] { drawWidgets(); });
        }

        ~ItemWidgetScene()
        {
            widgets.clear();
            g_dispatcher.poll();
            g_atlas.terminate();
            g_things.terminate();
            g_sprites.unload();
            g_resources.terminate();
            std::filesystem::remove_all(directory);
        }

        template<typename F>
        static void frame(F&& draw)
        {
            g_atlas.repaint(DrawPoolType::FOREGROUND);
            g_atlas.preDraw(DrawPoolType::FOREGROUND, draw);
            DrawPool* pool = g_atlas.get(DrawPoolType::FOREGROUND);
            benchmark::DoNotOptimize(pool->getPublishedObjects().data());
            pool->drawObjects();
        }

        void drawWidgets() const
        {
            for (const auto& widget : widgets)
                widget->drawSelf(DrawPoolType::FOREGROUND);
        }

        std::filesystem::path directory;
        ThingType* itemType{ nullptr };
        std::vector<std::shared_ptr<UIItem>> widgets;
    };

}

static void BM_ItemWidgetsDraw(benchmark::State& state)
{
    const ItemWidgetScene s;
    for (auto _ : state)
        ItemWidgetScene::frame([&s] { s.drawWidgets(); });
    state.SetItemsProcessed(state.iterations() * Widgets);
    state.counters["target_ratio"] = 2.0;
}

// The floor: each widget's item texture straight into the pool.
static void BM_ItemWidgetsDraw_Baseline(benchmark::State& state)
{
    const ItemWidgetScene s;
    for (auto _ : state) {
        ItemWidgetScene::frame([&s] {
            for (int i = 0; i < Widgets; ++i)
                s.itemType->draw(placeOf(i), 0, 0, 0, 0, 0);
        });
    }
    state.SetItemsProcessed(state.iterations() * Widgets);
}

BENCHMARK(BM_ItemWidgetsDraw);
BENCHMARK(BM_ItemWidgetsDraw_Baseline);

namespace
{
    constexpr int ShownSize = 40;
    constexpr int StackCount = 37;
    const Color Translucent(255, 255, 255, 128);
    const Color CountColor(191, 191, 191, 255);

    Rect shownRect(int i) { return Rect(Point((i % 20) * 42, (i / 20) * 42), Size(ShownSize, ShownSize)); }

    // The same scene's textures, with 200 widgets as a container's slots
    // show a stack: its item scaled from 32 to 40 pixels, half translucent,
    // with the stack's count in the corner.
    struct StackWidgetScene
    {
        StackWidgetScene()
        {
            font = makeBenchFont("item-count");
            // New widgets take the default widget font; the old one comes back.
            const BitmapFontPtr previousFont = g_fonts.getDefaultWidgetFont();
            g_fonts.setDefaultWidgetFont(font);
            stackType = g_things.rawGetThingType(StackId, ThingCategoryItem);
            for (int i = 0; i < Widgets; ++i) {
                auto widget = std::make_shared<UIItem>();
                widget->setRect(shownRect(i));
                widget->setItemId(StackId);
                widget->setItemCount(StackCount);
                widget->setColor(Translucent);
                widgets.push_back(std::move(widget));
            }
            g_fonts.setDefaultWidgetFont(previousFont);
            ItemWidgetScene::frame([this] { drawWidgets(); });
        }
        ~StackWidgetScene()
        {
            widgets.clear();
            g_dispatcher.poll();
        }

        void drawWidgets() const
        {
            for (const auto& widget : widgets)
                widget->drawSelf(DrawPoolType::FOREGROUND);
        }

        void drawByHand() const
        {
            for (int i = 0; i < Widgets; ++i) {
                g_atlas.bindFrameBuffer(Size(32, 32));
                stackType->draw(Point(0, 0), 0, 0, 0, 0, 0, Translucent);
                g_atlas.releaseFrameBuffer(shownRect(i));
                font->drawText(std::to_string(StackCount), shownRect(i), CountColor, Fw::AlignBottomRight);
            }
        }

        // What a frame holds: its released frame buffers and its vertices.
        template<typename F>
        static std::pair<int, int> recorded(F&& draw)
        {
            g_atlas.repaint(DrawPoolType::FOREGROUND);
            g_atlas.preDraw(DrawPoolType::FOREGROUND, draw);
            DrawPool* pool = g_atlas.get(DrawPoolType::FOREGROUND);
            std::pair<int, int> shape;
            for (const DrawObject& object : pool->getPublishedObjects()) {
                shape.first += object.frameBufferStep == DrawObject::FrameBufferStep::Release;
                shape.second += object.coords ? object.coords->getVertexCount() : 0;
            }
            pool->drawObjects();
            return shape;
        }
        // The floor draws what the widgets draw.
        bool drawsAlike() const
        {
            return recorded([this] { drawWidgets(); }) == recorded([this] { drawByHand(); });
        }

        ItemWidgetScene base;
        BitmapFontPtr font;
        ThingType* stackType{ nullptr };
        std::vector<std::shared_ptr<UIItem>> widgets;
    };
}

// 200 item widgets showing translucent stacks scaled into 40 pixels with
// their counts...
static void BM_ItemWidgetsDrawStacks(benchmark::State& state)
{
    const StackWidgetScene s;
    if (!s.drawsAlike())
        state.SkipWithError("the floor draws other things than the widgets");
    for (auto _ : state)
        ItemWidgetScene::frame([&s] { s.drawWidgets(); });
    state.SetItemsProcessed(state.iterations() * Widgets);
    state.counters["target_ratio"] = 2.0;
}

// ...against the floor: the whole of it by hand, each item's texture drawn
// in its colour into a frame buffer of a sprite's size, the buffer released
// into the widget's rectangle, the count formatted and drawn into its corner.
static void BM_ItemWidgetsDrawStacks_Baseline(benchmark::State& state)
{
    const StackWidgetScene s;
    for (auto _ : state)
        ItemWidgetScene::frame([&s] { s.drawByHand(); });
    state.SetItemsProcessed(state.iterations() * Widgets);
}

BENCHMARK(BM_ItemWidgetsDrawStacks);
BENCHMARK(BM_ItemWidgetsDrawStacks_Baseline);

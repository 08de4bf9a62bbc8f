// A frame of 1,000 widgets, backgrounds of two alternating colours and a
// short text each, recorded through the widget tree and drawn from the
// foreground pool, against the same quads built into two buffers and drawn
// in two calls. Needs a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <framework/graphics/opengl.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/image.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/platform/platformwindow.h>
#include <framework/ui/uidefinitions.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "benchdisplay.h"
#include "support/tempworkdir.h"

namespace
{
    constexpr int Widgets = 1000;
    const Size ScreenSize(600, 480);

    Rect cellAt(int i) { return Rect((i % 30) * 20, (i / 30) * 14, 19, 13); }
    Color backgroundAt(int i) { return i % 2 == 0 ? Color(120, 30, 30, 255) : Color(30, 30, 120, 255); }
    std::string textAt(int i) { return i % 2 == 0 ? "ab" : "cd"; }

    // Built by each run and taken down with it, its window too.
    struct WidgetFrameScene
    {
        BenchDisplay display;

        WidgetFrameScene()
        {
            g_graphics.setViewportSize(ScreenSize);
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
            g_ui.resize(ScreenSize);
            g_atlas.init(0);
            g_atlas.resizeForeground(ScreenSize, 1.0f);
            framebuffer = std::make_shared<FrameBuffer>();
            framebuffer->resize(ScreenSize);
            framebuffer->bind();
            // The widgets find their font by name: a bitmap font of 6 × 8 glyphs.
            Image sheet(Size(128, 112), 4);
            std::fill(sheet.getPixels().begin(), sheet.getPixels().end(), uint8_t(255));
            work.write("frame.png", sheet.encodePNG());
            work.write("frame.qvfont", "Font\n  name: frame\n  texture: frame.png\n  glyph-size: 8 8\n  height: 8\n"
                                       "  space-width: 6\n  fixed-glyph-width: 6\n");
            g_resources.init(nullptr);
            g_resources.addSearchPath(work.str(), true);
            QVMLDocument::setFileSystem(&files);
            g_fonts.init();
            g_fonts.importFont("/frame");
            font = g_fonts.getFont("frame");
            for (int i = 0; i < Widgets; ++i) {
                auto widget = std::make_shared<UIWidget>();
                g_ui.getRootWidget()->addChild(widget);
                widget->setRect(cellAt(i));
                widget->setBackgroundColor(backgroundAt(i));
                widget->setFont("frame");
                widget->setText(textAt(i), true);
            }
            g_dispatcher.poll();
            for (int i = 0; i < 3; ++i)
                frame();
            glFinish();
        }

        ~WidgetFrameScene()
        {
            font.reset();
            g_ui.terminate();
            g_dispatcher.poll();
            g_fonts.terminate();
            g_atlas.terminate();
            framebuffer.reset();
            QVMLDocument::setFileSystem(nullptr);
            g_resources.terminate();
            g_lua.terminate();
        }
        WidgetFrameScene(const WidgetFrameScene&) = delete;

        // What the game loop does for a changed interface.
        static void frame()
        {
            g_atlas.repaint(DrawPoolType::FOREGROUND);
            g_ui.render();
            g_atlas.draw();
        }

        testsupport::TempWorkDir work;
        ResourceFileSystem files;
        std::shared_ptr<FrameBuffer> framebuffer;
        BitmapFontPtr font;
    };


    // The floor's quads: every background and every glyph, placed once.
    struct FloorQuads
    {
        std::vector<std::pair<Rect, Color>> backgrounds;
        std::vector<std::pair<Rect, Rect>> glyphs;
    };

    FloorQuads floorQuads(const BitmapFontPtr& font)
    {
        FloorQuads quads;
        std::vector<Point> positions;
        for (int i = 0; i < Widgets; ++i) {
            const Rect cell = cellAt(i);
            quads.backgrounds.emplace_back(cell, backgroundAt(i));
            const std::string text = textAt(i);
            Size box;
            font->layoutGlyphs(text, Fw::AlignCenter, positions, &box);
            for (const auto& [screen, source] : font->buildGlyphQuads(text, box, Fw::AlignCenter, cell, positions))
                quads.glyphs.emplace_back(screen, source);
        }
        return quads;
    }

    // The same quads rebuilt into two buffers, the backgrounds with a colour
    // for each vertex, and drawn in two calls.
    void floorFrame(const FloorQuads& quads, const TexturePtr& texture, CoordsBuffer& backgrounds, CoordsBuffer& glyphs)
    {
        backgrounds.clear();
        glyphs.clear();
        for (const auto& [rect, color] : quads.backgrounds) {
            backgrounds.addRect(rect);
            backgrounds.fillColors(color);
        }
        for (const auto& [screen, source] : quads.glyphs)
            glyphs.addRect(screen, source);
        g_painter->resetState();
        g_painter->setTexture(nullptr);
        g_painter->drawCoords(backgrounds, GL_TRIANGLES);
        g_painter->setTexture(texture.get());
        g_painter->drawCoords(glyphs, GL_TRIANGLES);
    }
}

namespace
{
    // `finish`: whether each frame waits for the driver to draw it.
    void widgetFrames(benchmark::State& state, bool finish)
    {
        const WidgetFrameScene scene;
        for (auto _ : state) {
            WidgetFrameScene::frame();
            if (finish)
                glFinish();
        }
        glFinish();
        state.SetItemsProcessed(state.iterations() * Widgets);
        state.counters["target_ratio"] = 3;
    }

    void floorFrames(benchmark::State& state, bool finish)
    {
        const WidgetFrameScene s;
        const FloorQuads quads = floorQuads(s.font);
        CoordsBuffer backgrounds, glyphs;
        for (auto _ : state) {
            floorFrame(quads, s.font->getTexture(), backgrounds, glyphs);
            if (finish)
                glFinish();
        }
        glFinish();
        state.SetItemsProcessed(state.iterations() * Widgets);
    }
}

static void BM_WidgetFrame(benchmark::State& state) { widgetFrames(state, true); }
// The floor: the same quads built into two buffers and drawn in two calls.
static void BM_WidgetFrame_Baseline(benchmark::State& state) { floorFrames(state, true); }
// Without waiting for the driver: the calling thread's time, which is what
// recording and handing over the frame cost.
static void BM_WidgetFrameNoFinish(benchmark::State& state) { widgetFrames(state, false); }
static void BM_WidgetFrameNoFinish_Baseline(benchmark::State& state) { floorFrames(state, false); }

namespace
{
    const bool registered = [] {
        if (!std::getenv("DISPLAY"))
            return false;
        benchmark::RegisterBenchmark("BM_WidgetFrame", BM_WidgetFrame);
        benchmark::RegisterBenchmark("BM_WidgetFrame_Baseline", BM_WidgetFrame_Baseline);
        benchmark::RegisterBenchmark("BM_WidgetFrameNoFinish", BM_WidgetFrameNoFinish);
        benchmark::RegisterBenchmark("BM_WidgetFrameNoFinish_Baseline", BM_WidgetFrameNoFinish_Baseline);
        return true;
    }();
}

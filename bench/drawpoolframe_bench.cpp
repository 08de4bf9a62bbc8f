// A whole frame of 20,000 textured quads recorded into a draw pool and drawn
// from it, against the painter drawing the same quads built into one buffer.
// Needs a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <framework/graphics/opengl.h>

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/platform/platformwindow.h>

#include "benchdisplay.h"

namespace
{
    constexpr int Quads = 20000;

    Rect quadAt(int i) { return Rect(i % 60, (i / 60) % 60, 2, 2); }

    // Built by each run and taken down with it, its window too.
    struct FrameScene
    {
        BenchDisplay display;

        FrameScene()
        {
            g_atlas.init(0);
            framebuffer = std::make_shared<FrameBuffer>();
            framebuffer->resize(Size(64, 64));
            framebuffer->bind();
            texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4));
            texture->create();
            for (int i = 0; i < 3; ++i)
                frame();
            glFinish();
        }
        ~FrameScene() { g_atlas.terminate(); }
        FrameScene(const FrameScene&) = delete;

        void frame() const
        {
            g_atlas.preDraw(DrawPoolType::LIGHT, [this] {
                for (int i = 0; i < Quads; ++i)
                    g_atlas.addTexturedRect(quadAt(i), texture, Rect(0, 0, 8, 8));
            });
            g_atlas.drawPool(DrawPoolType::LIGHT);
        }

        std::shared_ptr<FrameBuffer> framebuffer;
        TexturePtr texture;
    };

}

static void BM_DrawPoolFrame(benchmark::State& state)
{
    const FrameScene s;
    for (auto _ : state) {
        s.frame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
    state.counters["target_ratio"] = 1.5;
}

// The floor: the same quads built into one reused buffer every frame and
// drawn by the painter with the texture bound, no pool in between.
static void BM_DrawPoolFrame_Baseline(benchmark::State& state)
{
    const FrameScene s;
    CoordsBuffer coords;
    g_painter->resetState();
    for (auto _ : state) {
        coords.clear();
        for (int i = 0; i < Quads; ++i)
            coords.addRect(quadAt(i), Rect(0, 0, 8, 8));
        g_painter->setTexture(s.texture.get());
        g_painter->drawCoords(coords, GL_TRIANGLES);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
}

// The same pair without waiting for the driver, in the calling thread's CPU
// time: what the pool's recording and replay cost beside the same draw made
// directly.
static void BM_DrawPoolFrameNoFinish(benchmark::State& state)
{
    const FrameScene s;
    for (auto _ : state)
        s.frame();
    glFinish();
    state.SetItemsProcessed(state.iterations() * Quads);
    state.counters["target_ratio"] = 1.5;
}

static void BM_DrawPoolFrameNoFinish_Baseline(benchmark::State& state)
{
    const FrameScene s;
    CoordsBuffer coords;
    g_painter->resetState();
    for (auto _ : state) {
        coords.clear();
        for (int i = 0; i < Quads; ++i)
            coords.addRect(quadAt(i), Rect(0, 0, 8, 8));
        g_painter->setTexture(s.texture.get());
        g_painter->drawCoords(coords, GL_TRIANGLES);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * Quads);
}

namespace
{
    const bool registered = [] {
        if (!std::getenv("DISPLAY"))
            return false;
        benchmark::RegisterBenchmark("BM_DrawPoolFrame", BM_DrawPoolFrame);
        benchmark::RegisterBenchmark("BM_DrawPoolFrame_Baseline", BM_DrawPoolFrame_Baseline);
        benchmark::RegisterBenchmark("BM_DrawPoolFrameNoFinish", BM_DrawPoolFrameNoFinish);
        benchmark::RegisterBenchmark("BM_DrawPoolFrameNoFinish_Baseline", BM_DrawPoolFrameNoFinish_Baseline);
        return true;
    }();
}

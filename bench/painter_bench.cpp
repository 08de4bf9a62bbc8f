// The painter drawing 10,000 textured quads of one buffer against a bare
// glDrawArrays of the same vertices with the same program. Needs a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <framework/graphics/opengl.h>

#include <framework/graphics/framebuffer.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/platform/platformwindow.h>

#include "benchdisplay.h"

namespace
{
    constexpr int Quads = 10000;

    // Built by each run and taken down with it, its window too.
    struct Scene
    {
        BenchDisplay display;

        Scene()
        {
            framebuffer = std::make_shared<FrameBuffer>();
            framebuffer->resize(Size(64, 64));
            framebuffer->bind();
            texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4));
            texture->create();
            for (int i = 0; i < Quads; ++i)
                coords.addRect(Rect(i % 60, (i / 60) % 60, 2, 2), Rect(0, 0, 8, 8));
            g_painter->setTexture(texture.get());
            // The driver compiles its shader variants at the first draws.
            for (int i = 0; i < 3; ++i)
                g_painter->drawCoords(coords, GL_TRIANGLES);
            glFinish();
        }
        std::shared_ptr<FrameBuffer> framebuffer;
        TexturePtr texture;
        CoordsBuffer coords;
    };

}

static void BM_PainterTexturedQuads(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        g_painter->drawCoords(s.coords, GL_TRIANGLES);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
    state.counters["target_ratio"] = 1.5;
}

// The same program bound once and the same arrays drawn by GL directly: what
// the painter adds is its state comparisons.
static void BM_PainterTexturedQuads_Baseline(benchmark::State& state)
{
    Scene s;
    g_painter->drawCoords(s.coords, GL_TRIANGLES);
    for (auto _ : state) {
        glVertexAttribPointer(PainterShaderProgram::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0, s.coords.getTextureCoordArray());
        glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0, s.coords.getVertexArray());
        glDrawArrays(GL_TRIANGLES, 0, s.coords.getVertexCount());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
}

// The same pair without waiting for the driver, in the calling thread's CPU
// time: what the painter itself costs per draw, its buffer upload included.
static void BM_PainterTexturedQuadsNoFinish(benchmark::State& state)
{
    Scene s;
    for (auto _ : state)
        g_painter->drawCoords(s.coords, GL_TRIANGLES);
    glFinish();
    state.SetItemsProcessed(state.iterations() * Quads);
    state.counters["target_ratio"] = 1.5;
}

static void BM_PainterTexturedQuadsNoFinish_Baseline(benchmark::State& state)
{
    Scene s;
    g_painter->drawCoords(s.coords, GL_TRIANGLES);
    for (auto _ : state) {
        glVertexAttribPointer(PainterShaderProgram::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0, s.coords.getTextureCoordArray());
        glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0, s.coords.getVertexArray());
        glDrawArrays(GL_TRIANGLES, 0, s.coords.getVertexCount());
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * Quads);
}

namespace
{
    // Registered only where a window can open.
    const bool registered = [] {
        if (!std::getenv("DISPLAY"))
            return false;
        benchmark::RegisterBenchmark("BM_PainterTexturedQuads", BM_PainterTexturedQuads);
        benchmark::RegisterBenchmark("BM_PainterTexturedQuads_Baseline", BM_PainterTexturedQuads_Baseline);
        benchmark::RegisterBenchmark("BM_PainterTexturedQuadsNoFinish", BM_PainterTexturedQuadsNoFinish);
        benchmark::RegisterBenchmark("BM_PainterTexturedQuadsNoFinish_Baseline", BM_PainterTexturedQuadsNoFinish_Baseline);
        return true;
    }();
}

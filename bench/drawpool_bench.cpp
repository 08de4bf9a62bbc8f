// Recording 100,000 textured rectangles into a draw pool against pushing the
// same vertices into plain vectors: what the pool adds is its state hash, its
// merge test and its buffer bookkeeping.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <framework/graphics/drawpool.h>
#include <framework/graphics/texture.h>

namespace
{
    constexpr int Rects = 100000;

    class NamedTexture : public Texture
    {
    public:
        NamedTexture()
        {
            setupSize(Size(32, 32));
            adoptId(1);
        }
    };

    DrawMethod rectAt(int i)
    {
        DrawMethod method;
        method.dest = Rect((i % 300) * 32, (i / 300) * 32, 32, 32);
        method.src = Rect(0, 0, 32, 32);
        return method;
    }
}

static void BM_DrawPoolAddTexturedRects(benchmark::State& state)
{
    const auto pool = DrawPool::create(DrawPoolType::MAP);
    const TexturePtr texture = std::make_shared<NamedTexture>();
    for (auto _ : state) {
        pool->resetState();
        for (int i = 0; i < Rects; ++i)
            pool->add(Color::white, texture, rectAt(i));
        // Supersedes the last frame, whose buffer goes back to the pool.
        pool->publish();
        benchmark::DoNotOptimize(pool->getPublishedObjects().data());
    }
    state.SetItemsProcessed(state.iterations() * Rects);
    state.counters["target_ratio"] = 3.0;
}

// The floor: the same two triangles per rectangle, vertices and texture
// coordinates, appended to two reused vectors.
static void BM_DrawPoolAddTexturedRects_Baseline(benchmark::State& state)
{
    std::vector<float> vertices, texCoords;
    for (auto _ : state) {
        vertices.clear();
        texCoords.clear();
        for (int i = 0; i < Rects; ++i) {
            const DrawMethod m = rectAt(i);
            const auto l = static_cast<float>(m.dest.left()), t = static_cast<float>(m.dest.top());
            const auto r = static_cast<float>(m.dest.right() + 1), b = static_cast<float>(m.dest.bottom() + 1);
            const auto sl = static_cast<float>(m.src.left()), st = static_cast<float>(m.src.top());
            const auto sr = static_cast<float>(m.src.right() + 1), sb = static_cast<float>(m.src.bottom() + 1);
            vertices.insert(vertices.end(), { l, t, r, t, l, b, l, b, r, t, r, b });
            texCoords.insert(texCoords.end(), { sl, st, sr, st, sl, sb, sl, sb, sr, st, sr, sb });
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(texCoords.data());
    }
    state.SetItemsProcessed(state.iterations() * Rects);
}

BENCHMARK(BM_DrawPoolAddTexturedRects);
BENCHMARK(BM_DrawPoolAddTexturedRects_Baseline);

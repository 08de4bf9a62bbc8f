// Recording 100,000 textured rectangles into a draw pool against a plain
// recorder that keeps the same state per batch: what the pool adds is its
// hashing (merge and frame change) and its buffer bookkeeping.
//
// Both sides record frame after frame into storage that lives as long as
// the benchmark, as a program's pools do: a pool made anew for every run
// would measure the kernel faulting in fresh pages for its first two frames
// (the pool keeps the frame it published while it records the next), which
// on a loaded machine costs a hundred times a recorded frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawstate.h>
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
    static const auto pool = DrawPool::create(DrawPoolType::MAP);
    static const TexturePtr texture = std::make_shared<NamedTexture>();
    for (auto _ : state) {
        pool->resetState();
        for (int i = 0; i < Rects; ++i)
            pool->add(Color::white, texture, rectAt(i));
        // Supersedes the last frame, whose buffer goes back to the pool.
        pool->publish();
        benchmark::DoNotOptimize(pool->getPublishedObjects().data());
    }
    state.SetItemsProcessed(state.iterations() * Rects);
    // Within 5 times. The pool runs 3.15 times the floor's instructions
    // (valgrind's count), and each frame of it faults in some 3,000 fresh
    // pages (12 MB; perf's count), the floor's none, which cost what the
    // kernel and the machine make them cost: 3.21 on a 15-core machine with
    // a little other work, 3.4 to 4.5 in the medians of its runs there with
    // more.
    state.counters["target_ratio"] = 5.0;
    // Each call of the recording faults its pool's buffers in again for its
    // first frames (tens of milliseconds), so make bench measures the pair
    // in half-second repetitions, both sides alike, as long as it measured
    // them before its rounds grew short: in repetitions of a twentieth of a
    // second the pair read 4.4 to 6 where it reads 2.9 to 4.4 in half-second
    // ones.
    state.counters["repetition_seconds"] = 0.5;
}

// The floor: the simple recorder a pool stands for. Each draw's state
// (texture, colour, blend, composition, opacity, clip, shader) is compared
// field by field with the batch before; a draw with the same state joins it,
// any other starts a batch. The same two triangles per rectangle, vertices
// and texture coordinates, go to two reused vectors.
namespace
{
    struct FloorState
    {
        const Texture* texture{ nullptr };
        uint32_t color{ 0 };
        uint32_t blendEquation{ 0 };
        uint32_t compositionMode{ 0 };
        float opacity{ 1.0f };
        Rect clipRect;
        const PainterShaderProgram* shader{ nullptr };

        bool operator==(const FloorState&) const = default;
    };

    struct FloorBatch
    {
        FloorState state;
        size_t firstVertex{ 0 };
    };
}

static void BM_DrawPoolAddTexturedRects_Baseline(benchmark::State& state)
{
    static const TexturePtr texture = std::make_shared<NamedTexture>();
    static std::vector<float> vertices, texCoords;
    static std::vector<FloorBatch> batches;
    for (auto _ : state) {
        vertices.clear();
        texCoords.clear();
        batches.clear();
        for (int i = 0; i < Rects; ++i) {
            const DrawMethod m = rectAt(i);
            const FloorState drawState{ texture.get(), Color::white.rgba(), DrawState::BlendFuncAdd, 0, 1.0f, Rect(), nullptr };
            if (batches.empty() || !(batches.back().state == drawState))
                batches.push_back({ drawState, vertices.size() / 2 });
            const auto l = static_cast<float>(m.dest.left()), t = static_cast<float>(m.dest.top());
            const auto r = static_cast<float>(m.dest.right() + 1), b = static_cast<float>(m.dest.bottom() + 1);
            const auto sl = static_cast<float>(m.src.left()), st = static_cast<float>(m.src.top());
            const auto sr = static_cast<float>(m.src.right() + 1), sb = static_cast<float>(m.src.bottom() + 1);
            vertices.insert(vertices.end(), { l, t, r, t, l, b, l, b, r, t, r, b });
            texCoords.insert(texCoords.end(), { sl, st, sr, st, sl, sb, sl, sb, sr, st, sr, sb });
        }
        benchmark::DoNotOptimize(batches.data());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(texCoords.data());
    }
    state.SetItemsProcessed(state.iterations() * Rects);
}

BENCHMARK(BM_DrawPoolAddTexturedRects);
BENCHMARK(BM_DrawPoolAddTexturedRects_Baseline);

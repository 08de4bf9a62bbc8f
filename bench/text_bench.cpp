// Laying out 10,000 glyphs and filling their quads into a coords buffer,
// against copying 10,000 ready quads into the same kind of buffer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <framework/graphics/bitmapfont.h>

#include "benchfont.h"

namespace
{
    constexpr int Glyphs = 10000;

    BitmapFontPtr benchFont() { return makeBenchFont("bench"); }

    // Lines of 100 printable bytes: the text wraps inside the destination.
    std::string benchText()
    {
        std::string text;
        for (int i = 0; i < Glyphs; ++i) {
            if (i % 100 == 99)
                text += '\n';
            else
                text += static_cast<char>(33 + i % 90);
        }
        return text;
    }
}

static void BM_TextLayoutAndFill(benchmark::State& state)
{
    const BitmapFontPtr font = benchFont();
    const std::string text = benchText();
    std::vector<Point> positions;
    CoordsBuffer coords;
    const Rect screen(0, 0, 4000, 4000);
    for (auto _ : state) {
        Size box;
        font->layoutGlyphs(text, BitmapFont::AlignHorizontalCenter, positions, &box);
        font->fillCoordsBuffer(coords, text, box, BitmapFont::AlignHorizontalCenter, screen, positions);
        benchmark::DoNotOptimize(coords.getVertexArray());
    }
    state.SetItemsProcessed(state.iterations() * Glyphs);
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_TextLayoutAndFill);

// The floor: the same quads, already computed, appended to a cleared buffer.
static void BM_TextLayoutAndFill_Baseline(benchmark::State& state)
{
    const BitmapFontPtr font = benchFont();
    const std::string text = benchText();
    std::vector<Point> positions;
    Size box;
    font->layoutGlyphs(text, BitmapFont::AlignHorizontalCenter, positions, &box);
    const auto quads = font->buildGlyphQuads(text, box, BitmapFont::AlignHorizontalCenter, Rect(0, 0, 4000, 4000), positions);
    CoordsBuffer coords;
    for (auto _ : state) {
        coords.clear();
        for (const auto& [screen, source] : quads)
            coords.addRect(screen, source);
        benchmark::DoNotOptimize(coords.getVertexArray());
    }
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_TextLayoutAndFill_Baseline);

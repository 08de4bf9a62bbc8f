// Laying out 10,000 glyphs and filling their quads into a coords buffer,
// against copying 10,000 ready quads into the same kind of buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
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

namespace
{
    void layoutAndFill(benchmark::State& state)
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
    }
}

static void BM_TextLayoutAndFill(benchmark::State& state) { layoutAndFill(state); }
BENCHMARK(BM_TextLayoutAndFill);

// The floor: the same quads, already computed, appended to a cleared buffer.
// It leaves the layout out, so the pair has no target; the target is the
// whole job's, against the floor of the pair below.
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

// The same layout against a second floor that does the layout's arithmetic
// itself (the floor above copies ready quads): each glyph's advance, a break
// at each newline, every line centred in the box, and a quad per glyph.
// Target: within 3 times.
static void BM_TextLayoutAndFillArithmetic(benchmark::State& state)
{
    layoutAndFill(state);
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_TextLayoutAndFillArithmetic);

static void BM_TextLayoutAndFillArithmetic_Baseline(benchmark::State& state)
{
    const BitmapFontPtr font = benchFont();
    const std::string text = benchText();
    const auto& advances = font->getGlyphsAdvance();
    const auto& sizes = font->getGlyphsSize();
    const auto& sources = font->getGlyphsTextureCoords();
    const int lineHeight = font->getGlyphHeight();
    std::vector<int> lineWidths;
    CoordsBuffer coords;
    for (auto _ : state) {
        // The width of every line, then the glyphs placed from its centred start.
        lineWidths.clear();
        int width = 0, boxWidth = 0;
        for (const char c : text) {
            if (c == '\n') {
                lineWidths.push_back(width);
                boxWidth = std::max(boxWidth, width);
                width = 0;
            } else
                width += advances[static_cast<uint8_t>(c)];
        }
        lineWidths.push_back(width);
        boxWidth = std::max(boxWidth, width);
        coords.clear();
        size_t line = 0;
        int x = (boxWidth - lineWidths[0]) / 2, y = 0;
        for (const char c : text) {
            const auto code = static_cast<uint8_t>(c);
            if (c == '\n') {
                ++line;
                x = (boxWidth - lineWidths[line]) / 2;
                y += lineHeight;
                continue;
            }
            coords.addRect(Rect(Point(x, y), sizes[code]), sources[code]);
            x += advances[code];
        }
        benchmark::DoNotOptimize(coords.getVertexArray());
    }
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_TextLayoutAndFillArithmetic_Baseline);

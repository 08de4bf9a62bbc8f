// A frame of 1,000 animated damage numbers, each placed by its age (rise,
// drift, fade, the visibility test) and recorded into a draw pool, against
// two floors: the same cached texts recorded directly at fixed rectangles in
// their colour, and the same cached texts moved up and faded by the simplest
// arithmetic. The first floor leaves out that a rising text stands somewhere
// else every frame, so its glyph quads are placed anew; the second does that
// whole job too.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>

#include "benchfont.h"

namespace
{
    constexpr int Texts = 1000;
    constexpr DrawPoolType Pool = DrawPoolType::LIGHT;
    const Rect Visible(0, 0, 4000, 4000);

    int64_t& benchMillis()
    {
        static int64_t millis = 0;
        return millis;
    }

    Point destOf(int i) { return Point(100 + (i % 40) * 90, 100 + (i / 40) * 120); }

    // The texts appear at once on a clock that each frame moves by 16 ms,
    // round their 1000 ms life, so every frame places them anew.
    // Built by each run and taken down with it.
    struct TextScene
    {
        TextScene()
        {
            dispatcherhooks::setMillisSource([] { return benchMillis(); });
            g_drawDispatcher.init();
            g_atlas.init(0);
            g_gameFeatures.enableFeature(Bsq::GameDriftingAnimatedText);
            font = makeBenchFont("animated");
            for (int i = 0; i < Texts; ++i) {
                auto text = std::make_shared<AnimatedText>(std::to_string(i * 37 % 10000), static_cast<uint8_t>(1 + i % 215));
                text->setFont(font);
                text->onAppear();
                texts.push_back(text);
            }
        }
        ~TextScene()
        {
            texts.clear();
            font.reset();
            g_atlas.terminate();
            g_gameFeatures.clearFeatures();
            dispatcherhooks::setMillisSource(nullptr);
        }
        TextScene(const TextScene&) = delete;

        // The same texts in the same font as plain cached texts, laid out once,
        // with the rectangles they start in.
        void copyTexts(std::vector<CachedText>& cached, std::vector<Rect>& rects) const
        {
            for (int i = 0; i < Texts; ++i) {
                cached[i].setFont(font);
                cached[i].setAlign(texts[i]->getCachedText().getAlign());
                cached[i].setText(texts[i]->getText());
                rects.emplace_back(destOf(i), cached[i].getTextSize());
            }
        }

        void nextFrame() { benchMillis() = (benchMillis() + 16) % 1000; }

        static void record(const std::function<void()>& draw)
        {
            g_atlas.repaint(Pool);
            g_atlas.preDraw(Pool, draw);
            g_atlas.get(Pool)->drawObjects();
        }

        BitmapFontPtr font;
        std::vector<AnimatedTextPtr> texts;
    };

    // The simplest rise and fade: up 48 pixels over the lifetime, fading over its last sixth.
    Rect risen(const Rect& start, int64_t age) { return start.translated(Point(0, -static_cast<int>(48 * age / 1000))); }
    Color faded(Color color, int64_t age)
    {
        if (age > 833)
            color.setAlpha((1000 - age) / 167.0f);
        return color;
    }

}

static void BM_AnimatedTextFrame(benchmark::State& state)
{
    TextScene s;
    for (auto _ : state) {
        s.nextFrame();
        TextScene::record([&] {
            for (int i = 0; i < Texts; ++i)
                s.texts[i]->drawText(destOf(i), Visible);
        });
    }
    state.SetItemsProcessed(state.iterations() * Texts);
    // Within 2 times: it runs 1.83 times the floor's instructions (valgrind's
    // count), which a machine that ran both sides alike would measure; 1.35
    // to 1.55 in the medians of its runs on a 15-core machine.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_AnimatedTextFrame);

namespace
{
    // The floors: the same texts as plain cached texts, still or rising.
    template<bool Rising>
    void cachedTextFrames(benchmark::State& state)
    {
        TextScene s;
        std::vector<CachedText> cached(Texts);
        std::vector<Rect> rects;
        s.copyTexts(cached, rects);
        for (auto _ : state) {
            s.nextFrame();
            const int64_t age = benchMillis();
            TextScene::record([&] {
                for (int i = 0; i < Texts; ++i) {
                    if constexpr (Rising)
                        cached[i].draw(risen(rects[i], age), faded(s.texts[i]->getColor(), age));
                    else
                        cached[i].draw(rects[i], s.texts[i]->getColor());
                }
            });
        }
        state.SetItemsProcessed(state.iterations() * Texts);
    }
}

static void BM_AnimatedTextFrame_Baseline(benchmark::State& state) { cachedTextFrames<false>(state); }
BENCHMARK(BM_AnimatedTextFrame_Baseline);

static void BM_AnimatedTextFrameMoving(benchmark::State& state)
{
    BM_AnimatedTextFrame(state);
}
BENCHMARK(BM_AnimatedTextFrameMoving);

static void BM_AnimatedTextFrameMoving_Baseline(benchmark::State& state) { cachedTextFrames<true>(state); }
BENCHMARK(BM_AnimatedTextFrameMoving_Baseline);

// A frame of 1,000 animated damage numbers, each placed by its age (rise,
// drift, fade, the visibility test) and recorded into a draw pool, against
// the floor of recording the same cached texts directly at fixed rectangles
// in their colour. What the animated texts add is their per-frame arithmetic
// and the quads their moving rectangles make the cached texts rebuild.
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

    TextScene& scene()
    {
        static TextScene instance;
        return instance;
    }
}

static void BM_AnimatedTextFrame(benchmark::State& state)
{
    TextScene& s = scene();
    for (auto _ : state) {
        s.nextFrame();
        TextScene::record([&] {
            for (int i = 0; i < Texts; ++i)
                s.texts[i]->drawText(destOf(i), Visible);
        });
    }
    state.SetItemsProcessed(state.iterations() * Texts);
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_AnimatedTextFrame);

static void BM_AnimatedTextFrame_Baseline(benchmark::State& state)
{
    TextScene& s = scene();
    // The same texts in the same font, laid out once, at rectangles that stay.
    std::vector<CachedText> cached(Texts);
    std::vector<Rect> rects;
    for (int i = 0; i < Texts; ++i) {
        cached[i].setFont(s.font);
        cached[i].setAlign(s.texts[i]->getCachedText().getAlign());
        cached[i].setText(s.texts[i]->getText());
        rects.emplace_back(destOf(i), cached[i].getTextSize());
    }
    for (auto _ : state) {
        s.nextFrame();
        TextScene::record([&] {
            for (int i = 0; i < Texts; ++i)
                cached[i].draw(rects[i], s.texts[i]->getColor());
        });
    }
    state.SetItemsProcessed(state.iterations() * Texts);
}
BENCHMARK(BM_AnimatedTextFrame_Baseline);

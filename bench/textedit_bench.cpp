// Typing into a wrapped multi-line text edit, one character at a time at the
// cursor, to 1,000 and to 10,000 characters: with the same target at both
// lengths, the time per character may not grow with the text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <framework/core/eventdispatcher.h>
#include <framework/graphics/bitmapfont.h>

#include "benchfont.h"
#include <framework/ui/uitextedit.h>

namespace
{
    constexpr int WrapWidth = 300;

    BitmapFontPtr typingFont() { return makeBenchFont("typing"); }

    // Words of five letters, and a line feed every 120 characters: each line wraps in two or three.
    char typedCharacter(int index)
    {
        if (index % 120 == 119)
            return '\n';
        if (index % 6 == 5)
            return ' ';
        return static_cast<char>('a' + index % 26);
    }

    std::shared_ptr<UITextEdit> makeNoteEdit(const BitmapFontPtr& font)
    {
        auto edit = std::make_shared<UITextEdit>();
        edit->setBitmapFont(font);
        edit->setMultiline(true);
        edit->setTextWrap(true);
        edit->setRect(Rect(0, 0, WrapWidth, 120));
        g_dispatcher.poll();
        return edit;
    }
}

static void BM_TextEditTyping(benchmark::State& state)
{
    g_dispatcher.init();
    const BitmapFontPtr font = typingFont();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = makeNoteEdit(font);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            const char c = typedCharacter(i);
            edit->appendText(std::string_view(&c, 1));
        }
        benchmark::DoNotOptimize(edit->getTextVirtualOffset());
        state.PauseTiming();
        edit->destroy();
        edit.reset();
        g_dispatcher.poll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["target_ratio"] = 40;
}
BENCHMARK(BM_TextEditTyping)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: each character appended to a std::string, and only the line
// being typed into wrapped again with the same font after it.
static void BM_TextEditTyping_Baseline(benchmark::State& state)
{
    const BitmapFontPtr font = typingFont();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string text;
        size_t lineStart = 0;
        for (int i = 0; i < count; ++i) {
            const char c = typedCharacter(i);
            text.push_back(c);
            if (c == '\n')
                lineStart = text.size();
            const std::string wrapped = font->wrapText(std::string_view(text).substr(lineStart), WrapWidth);
            benchmark::DoNotOptimize(wrapped.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TextEditTyping_Baseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

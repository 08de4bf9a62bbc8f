#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include <framework/http/loginanswer.h>

namespace
{
    // A login answer of 300,000 characters on one world (about 20 MB), made once:
    // three times what the character list shows.
    const std::string& longAnswer()
    {
        static const std::string answer = [] {
            std::string characters = "[";
            for (int i = 0; i < 300000; ++i) {
                if (i)
                    characters += ',';
                characters += R"({"worldid":0,"name":"Character )" + std::to_string(i) + R"(","level":8,"vocation":"Knight"})";
            }
            characters += "]";
            return R"({"session":{"sessionkey":"k"},"playdata":{"worlds":[{"id":0,"name":"Loopback"}],"characters":)" + characters
                + "}}";
        }();
        return answer;
    }
}

// The reading of a long answer: its parse, then the first 100,000 characters
// and their worlds written out for the scripts.
static void BM_LoginAnswerRead(benchmark::State& state)
{
    const std::string& answer = longAnswer();
    for (auto _ : state) {
        const LoginAnswer::Reading reading = LoginAnswer::read(answer);
        if (!reading.success)
            state.SkipWithError("the answer was not read");
        benchmark::DoNotOptimize(reading.characters.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
    state.counters["target_ratio"] = 1.7;
}
BENCHMARK(BM_LoginAnswerRead)->Unit(benchmark::kMillisecond);

// The least any reading costs: the parse of the whole answer.
static void BM_LoginAnswerRead_Baseline(benchmark::State& state)
{
    const std::string& answer = longAnswer();
    for (auto _ : state) {
        const nlohmann::json value = nlohmann::json::parse(answer);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_LoginAnswerRead_Baseline)->Unit(benchmark::kMillisecond);

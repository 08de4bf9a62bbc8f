// Stepping 10,000 particles of one system (no emitters, no affectors) against
// a plain loop doing the same whole step on an array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <framework/graphics/particlemanager.h>
#include <framework/graphics/particlemath.h>

namespace
{
    constexpr int Particles = 10000;
    constexpr float Step = ParticleSystem::StepSeconds;
    // A life long enough that no particle ends while the benchmark runs.
    constexpr float Life = 1.0e6f;

    const std::vector<Color> RampColors{ Color(255, 255, 255), Color(255, 0, 0, 0) };
    const std::vector<float> RampStops{ 0, 1 };

    // The floor's particle: a plain record, its type's colour table shared.
    struct PlainRamp
    {
        const Color* colors;
        const float* stops;
        uint32_t count;
    };

    struct PlainParticle
    {
        float x, y, vx, vy, ax, ay;
        Rect rect;
        Color color;
        int width, height, startWidth, startHeight, rateWidth, rateHeight;
        float duration, ignorePhysicsAfter, elapsed;
        const PlainRamp* ramp;
        uint32_t at;
        bool finished;
    };

    int plainSize(int start, int rate, float elapsed)
    {
        return static_cast<int>(std::clamp<int64_t>(int64_t(start) + particlemath::truncate(static_cast<float>(rate) * elapsed), -1000000000, 1000000000));
    }

    // Out of line, so that an instruction count can take one step alone.
    [[gnu::noinline]] void stepPlain(std::vector<PlainParticle>& particles)
    {
        size_t kept = 0;
        for (size_t i = 0; i < particles.size(); ++i) {
            PlainParticle& p = particles[i];
            if (p.finished)
                continue;
            if (p.duration >= 0 && p.elapsed >= p.duration) {
                p.finished = true;
            } else {
                const uint32_t left = p.ramp->count - p.at;
                if (left >= 2) {
                    const float t = p.elapsed / p.duration;
                    const float* stops = p.ramp->stops + p.at;
                    if (t < stops[1]) {
                        const float u = (t - stops[0]) / (stops[1] - stops[0]);
                        const Color& a = p.ramp->colors[p.at];
                        const Color& b = p.ramp->colors[p.at + 1];
                        p.color = Color(a.r() * (1 - u) + b.r() * u, a.g() * (1 - u) + b.g() * u, a.b() * (1 - u) + b.b() * u,
                                        a.a() * (1 - u) + b.a() * u);
                    } else {
                        ++p.at;
                    }
                } else if (left == 1 && p.color.rgba() != p.ramp->colors[p.at].rgba()) {
                    p.color = p.ramp->colors[p.at];
                }
                if (p.duration > 0) {
                    p.width = plainSize(p.startWidth, p.rateWidth, p.elapsed);
                    p.height = plainSize(p.startHeight, p.rateHeight, p.elapsed);
                } else {
                    p.width = p.startWidth;
                    p.height = p.startHeight;
                }
                if (p.ignorePhysicsAfter < 0 || p.ignorePhysicsAfter > p.elapsed) {
                    p.x += p.vx * Step;
                    p.y -= p.vy * Step;
                    p.vx += p.ax * Step;
                    p.vy += p.ay * Step;
                }
                p.rect = Rect(particlemath::truncate(p.x) - p.width / 2, particlemath::truncate(p.y) - p.height / 2, p.width, p.height);
                p.elapsed += Step;
            }
            if (kept != i)
                particles[kept] = p;
            ++kept;
        }
        particles.resize(kept);
    }
}

static void BM_ParticleStep(benchmark::State& state)
{
    float now = 0;
    auto system = std::make_shared<ParticleSystem>(now);
    const auto ramp = std::make_shared<const ParticleColorRamp>(RampColors, RampStops);
    for (int i = 0; i < Particles; ++i)
        system->addParticle(Particle(Point(i % 100, i / 100), Size(32, 32), Size(0, 0), PointF(10, 20), PointF(1, -2), Life, -1.0f, ramp, 0,
                                     nullptr, nullptr));
    for (auto _ : state) {
        now += Step * 1.0001f;
        system->update(now);
        benchmark::DoNotOptimize(system->getParticles().back().getRect());
    }
    state.SetItemsProcessed(state.iterations() * Particles);
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_ParticleStep);

// The floor: one step of the same particles on a flat array of plain records,
// written as one loop: drop the finished ones in order, end those whose life
// is over, follow the colour ramp a pair of stops at a time, size at a whole
// pixel rate (fixed when a particle is made), move unless physics has ended,
// place the rectangle. Float-to-int conversions use the same range-safe
// truncation, and the fixed step and catch-up bookkeeping are left out.
static void BM_ParticleStep_Baseline(benchmark::State& state)
{
    const PlainRamp ramp{ RampColors.data(), RampStops.data(), static_cast<uint32_t>(RampColors.size()) };
    const int rate = particlemath::truncate(-32.0f / Life);
    std::vector<PlainParticle> particles(Particles);
    for (int i = 0; i < Particles; ++i)
        particles[i] = { static_cast<float>(i % 100), static_cast<float>(i / 100), 10, 20, 1, -2, Rect(), Color::white, -1, -1, 32, 32, rate,
                         rate, Life, -1.0f, 0, &ramp, 0, false };
    for (auto _ : state) {
        stepPlain(particles);
        benchmark::DoNotOptimize(particles.back().rect);
    }
    state.SetItemsProcessed(state.iterations() * Particles);
}
BENCHMARK(BM_ParticleStep_Baseline);

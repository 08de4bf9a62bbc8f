// Stepping 10,000 particles of one system against a plain loop doing the same
// arithmetic (kinematics, size rate, two-colour ramp, rectangle) on an array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <framework/graphics/particlemanager.h>

namespace
{
    constexpr int Particles = 10000;
    constexpr float Step = ParticleSystem::StepSeconds;

    ParticlePtr benchParticle(int i)
    {
        // A life long enough that no particle ends while the benchmark runs.
        return std::make_shared<Particle>(Point(i % 100, i / 100), Size(32, 32), Size(0, 0), PointF(10, 20), PointF(1, -2), 1.0e6f, -1.0f,
                                          std::vector<Color>{ Color(255, 255, 255), Color(255, 0, 0, 0) }, std::vector<float>{ 0, 1 }, 0,
                                          nullptr, nullptr);
    }

    struct PlainParticle
    {
        float x, y, vx, vy, ax, ay;
        int startWidth, startHeight, rateWidth, rateHeight, width, height;
        float duration, elapsed;
        Color from, to, color;
        Rect rect;
    };
}

static void BM_ParticleStep(benchmark::State& state)
{
    float now = 0;
    auto system = std::make_shared<ParticleSystem>(now);
    for (int i = 0; i < Particles; ++i)
        system->addParticle(benchParticle(i));
    for (auto _ : state) {
        now += Step * 1.0001f;
        system->update(now);
        benchmark::DoNotOptimize(system->getParticles().back()->getRect());
    }
    state.SetItemsProcessed(state.iterations() * Particles);
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_ParticleStep);

// The floor: the same step on a flat array of plain structs. The size rates
// are worked out once, when a particle is made, as the particle does.
static void BM_ParticleStep_Baseline(benchmark::State& state)
{
    std::vector<PlainParticle> particles(Particles);
    for (int i = 0; i < Particles; ++i)
        particles[i] = { static_cast<float>(i % 100), static_cast<float>(i / 100), 10, 20, 1, -2, 32, 32,
                         static_cast<int>(-32.0f / 1.0e6f), static_cast<int>(-32.0f / 1.0e6f), 32, 32, 1.0e6f, 0,
                         Color(255, 255, 255), Color(255, 0, 0, 0), Color::white, Rect() };
    for (auto _ : state) {
        for (PlainParticle& p : particles) {
            const float u = p.elapsed / p.duration;
            p.color = Color(p.from.r() * (1 - u) + p.to.r() * u, p.from.g() * (1 - u) + p.to.g() * u, p.from.b() * (1 - u) + p.to.b() * u,
                            p.from.a() * (1 - u) + p.to.a() * u);
            p.width = p.startWidth + static_cast<int>(static_cast<float>(p.rateWidth) * p.elapsed);
            p.height = p.startHeight + static_cast<int>(static_cast<float>(p.rateHeight) * p.elapsed);
            p.x += p.vx * Step;
            p.y -= p.vy * Step;
            p.vx += p.ax * Step;
            p.vy += p.ay * Step;
            p.rect = Rect(static_cast<int>(p.x) - p.width / 2, static_cast<int>(p.y) - p.height / 2, p.width, p.height);
            p.elapsed += Step;
        }
        benchmark::DoNotOptimize(particles.back().rect);
    }
    state.SetItemsProcessed(state.iterations() * Particles);
}
BENCHMARK(BM_ParticleStep_Baseline);

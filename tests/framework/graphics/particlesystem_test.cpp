#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/attractionaffector.h>
#include <framework/graphics/gravityaffector.h>
#include <framework/graphics/particlemanager.h>
#include <framework/stdext/random.h>

#include "resourcefixture.h"

namespace
{
    constexpr float Step = ParticleSystem::StepSeconds;

    // The particle clock in the test's hands, a seeded random source, and one
    // registered particle type "dot" that lives 10 s.
    class ParticleSystemTest : public ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            stdext::randomEngine().seed(7);
            g_particles.setClock([this] { return now; });
            writeFile("dot.qvps", "Particle\n  name: dot\n  duration: 10\n");
            ASSERT_TRUE(g_particles.importParticle("dot")) << log;
        }
        void TearDown() override
        {
            g_particles.terminate();
            g_particles.setClock(nullptr);
            ResourceFixture::TearDown();
        }

        static QVMLNodePtr node(const std::string& text)
        {
            const QVMLDocumentPtr doc = QVMLDocument::parseText(text, "/test.qvps");
            return doc->childNodes().front();
        }

        static ParticleEmitterPtr emitter(const std::string& keys)
        {
            auto e = std::make_shared<ParticleEmitter>();
            e->load(node("Emitter\n  particle-type: dot\n" + keys));
            return e;
        }

        static ParticlePtr still() { return std::make_shared<Particle>(Point(0, 0), Size(1, 1), Size(1, 1), PointF(), PointF(), 10.0f, -1.0f,
                                                                        std::vector<Color>{ Color::white }, std::vector<float>{ 0 }, 0, nullptr, nullptr); }

        ParticleEffectPtr importAndCreate(const std::string& text, const std::string& name = "fx")
        {
            writeFile("fx.qvps", text);
            EXPECT_TRUE(g_particles.importParticle("fx.qvps")) << log;
            return g_particles.createEffect(name);
        }

        float now = 0;
    };

    TEST_F(ParticleSystemTest, AnEmitterBurstsOnItsSchedule)
    {
        const auto system = std::make_shared<ParticleSystem>(0.0f);
        const ParticleEmitterPtr e = emitter("  delay: 1\n  burst-rate: 2\n  burst-count: 10\n  duration: 2\n");
        std::vector<int> burstSteps;
        size_t seen = 0;
        int finishedAt = 0;
        for (int i = 1; i <= 300 && !finishedAt; ++i) {
            e->update(Step, system);
            if (system->getParticles().size() != seen) {
                EXPECT_EQ(system->getParticles().size(), seen + 10);
                seen = system->getParticles().size();
                burstSteps.push_back(i);
            }
            if (e->hasFinished())
                finishedAt = i;
        }
        // After 1 s, then every 0.5 s, until 3 s have passed.
        ASSERT_EQ(burstSteps.size(), 4u);
        EXPECT_EQ(burstSteps[0], 61);
        EXPECT_NEAR(burstSteps[1], 91, 1);
        EXPECT_NEAR(burstSteps[3], 151, 1);
        EXPECT_NEAR(finishedAt, 181, 1);
        // Every particle of a burst starts at one point.
        EXPECT_EQ(system->getParticles().front().getPosition(), system->getParticles()[9].getPosition());
    }

    TEST_F(ParticleSystemTest, EmitterRatesAndDurations)
    {
        const auto system = std::make_shared<ParticleSystem>(0.0f);
        const ParticleEmitterPtr once = emitter("  burst-rate: 0\n  burst-count: 3\n");
        const ParticleEmitterPtr endless = emitter("  duration: 0\n  burst-count: 0\n");
        for (int i = 0; i < 1000; ++i) {
            once->update(Step, system);
            endless->update(Step, system);
        }
        EXPECT_EQ(system->getParticles().size(), 3u);
        EXPECT_FALSE(endless->hasFinished());
    }

    TEST_F(ParticleSystemTest, HugeBurstsAreClampedAndMissingTypesRefused)
    {
        const ParticleEmitterPtr e = emitter("  burst-count: 100000000\n  burst-rate: 99999\n");
        EXPECT_EQ(e->getBurstCount(), ParticleEmitter::MaxBurstCount);
        EXPECT_EQ(e->getBurstRate(), ParticleEmitter::MaxBurstRate);
        EXPECT_NE(log.find("burst-count 100000000 clamped to 1000"), std::string::npos) << log;
        EXPECT_EQ(emitter("  burst-count: -5\n")->getBurstCount(), 0);

        auto bad = std::make_shared<ParticleEmitter>();
        EXPECT_THROW(bad->load(node("Emitter\n  particle-type: nothing\n")), stdext::exception);
    }

    TEST_F(ParticleSystemTest, AffectorsActFromTheirSecondStep)
    {
        struct Case
        {
            const char* text;
            PointF position;
            PointF velocity;
        };
        const float pull = 32 * Step;
        const Case cases[] = {
            { "GravityAffector\n", {}, { 0.0f, -9.8f * Step } },
            { "GravityAffector\n  angle: 0\n  gravity: 2\n", {}, { 2 * Step, 0.0f } },
            { "AttractionAffector\n  position: 100 0\n", {}, { pull, 0.0f } },
            { "AttractionAffector\n  position: 100 0\n  repelish: true\n", {}, { -pull, 0.0f } },
            { "AttractionAffector\n  position: 100 0\n  velocity-reduction-percent: 100\n", {}, { pull - pull * Step, 0.0f } },
            // y is taken upwards: a point below on screen pulls the velocity negative.
            { "AttractionAffector\n  position: 0 50\n", {}, { 0.0f, -pull } },
            { "AttractionAffector\n  position: 0 0\n", {}, { 0.0f, 0.0f } },
            { "GravityAffector\n  duration: 0\n", {}, { 0.0f, 0.0f } },
        };
        for (const Case& c : cases) {
            const QVMLNodePtr n = node(c.text);
            ParticleAffectorPtr affector;
            if (n->tag() == "GravityAffector")
                affector = std::make_shared<GravityAffector>();
            else
                affector = std::make_shared<AttractionAffector>();
            affector->load(n);
            const ParticlePtr p = still();
            affector->update(Step);
            affector->updateParticle(*p, Step);
            EXPECT_EQ(p->getVelocity(), PointF()) << c.text << " acted in its first step";
            affector->update(Step);
            affector->updateParticle(*p, Step);
            EXPECT_NEAR(p->getVelocity().x, c.velocity.x, 1e-5f) << c.text;
            EXPECT_NEAR(p->getVelocity().y, c.velocity.y, 1e-5f) << c.text;
        }
    }

    // The system applies each affector to the whole array at once; every particle
    // must still see exactly its affectors in order and then its own step, and a
    // finished particle none of them.
    TEST_F(ParticleSystemTest, ASystemStepsEachParticleAsItsAffectorsAndItsOwnUpdateWould)
    {
        const char* affectors = "  GravityAffector\n    angle: 200\n    gravity: 30\n"
                                "  AttractionAffector\n    position: 50 20\n    velocity-reduction-percent: 30\n    duration: 0.2\n"
                                "  AttractionAffector\n    position: -20 10\n    repelish: true\n";
        const auto system = std::make_shared<ParticleSystem>(0.0f);
        system->load(node(std::string("System\n") + affectors));
        ASSERT_EQ(system->getAffectors().size(), 3u);
        const QVMLNodePtr copy = node(std::string("System\n") + affectors);
        std::vector<ParticleAffectorPtr> mine{ std::make_shared<GravityAffector>(), std::make_shared<AttractionAffector>(),
                                               std::make_shared<AttractionAffector>() };
        for (size_t i = 0; i < mine.size(); ++i)
            mine[i]->load(copy->children()[i]);

        const std::vector<Color> colors{ Color::red, Color::green, Color::blue };
        const std::vector<float> stops{ 0, 0.3f, 1 };
        std::vector<Particle> expected;
        for (int i = 0; i < 6; ++i) {
            // Lives of 0.1 s to 0.6 s: the particles end one after another, out of list order.
            const float life = i % 2 ? 0.1f * (i + 1) : 0.6f - 0.1f * i;
            expected.emplace_back(Point(i * 7, -i * 3), Size(16, 8), Size(2, 30), PointF(5.0f * i, 12), PointF(-3, 1), life, 0.35f, colors,
                                  stops, 0, nullptr, nullptr);
            system->addParticle(expected.back());
        }
        for (int stepIndex = 1; stepIndex <= 50; ++stepIndex) {
            // An affector that ends in this step still acts in it; it leaves in the next.
            std::erase_if(mine, [](const ParticleAffectorPtr& affector) { return affector->hasFinished(); });
            for (const ParticleAffectorPtr& affector : mine)
                affector->update(Step);
            std::erase_if(expected, [](const Particle& p) { return p.hasFinished(); });
            for (Particle& p : expected) {
                for (const ParticleAffectorPtr& affector : mine)
                    affector->updateParticle(p, Step);
                p.update(Step);
            }
            system->update(stepIndex * Step + Step / 2);
            const std::vector<Particle>& got = system->getParticles();
            ASSERT_EQ(got.size(), expected.size()) << "step " << stepIndex;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].getVelocity(), expected[i].getVelocity()) << "step " << stepIndex << ", particle " << i;
                EXPECT_EQ(got[i].getPosition(), expected[i].getPosition()) << "step " << stepIndex << ", particle " << i;
                EXPECT_EQ(got[i].getRect(), expected[i].getRect()) << "step " << stepIndex << ", particle " << i;
                EXPECT_EQ(got[i].getColor().rgba(), expected[i].getColor().rgba()) << "step " << stepIndex << ", particle " << i;
            }
        }
        EXPECT_TRUE(system->getParticles().empty());
    }

    TEST_F(ParticleSystemTest, SystemsStepInFixedStepsAndCatchUp)
    {
        const ParticleEffectPtr effect = importAndCreate(
            "Effect\n  name: fx\n  System\n    Emitter\n      particle-type: dot\n      burst-rate: 10\n      burst-count: 1\n");
        ASSERT_TRUE(effect);
        const ParticleSystemPtr system = effect->getSystems().at(0);
        now = 0.01f;
        g_particles.update();
        EXPECT_EQ(system->getLastUpdateTime(), 0.0f);
        EXPECT_TRUE(system->getParticles().empty());
        now = 0.02f;
        g_particles.update();
        EXPECT_NEAR(system->getLastUpdateTime(), 0.0166f, 1e-6f);
        EXPECT_EQ(system->getParticles().size(), 1u);

        // Half a second late: 30 steps in one call, each burst that fell due in its own step.
        now = system->getLastUpdateTime() + 30 * Step + 0.001f;
        g_particles.update();
        EXPECT_EQ(system->getParticles().size(), 6u);
        EXPECT_NEAR(system->getLastUpdateTime(), now - 0.001f, 1e-4f);

        // A stall of minutes replays a bounded number of steps.
        now += 600.0f;
        g_particles.update();
        EXPECT_NEAR(system->getLastUpdateTime(), now, Step);
        EXPECT_LE(system->getParticles().size(), 6u + ParticleSystem::MaxCatchUpSteps / 6 + 1);
    }

    TEST_F(ParticleSystemTest, EffectsFinishInCascadeAndAreDroppedByTheManager)
    {
        const ParticleEffectPtr effect = importAndCreate(
            "Particle\n  name: spark\n  duration: 0.1\n"
            "Effect\n  name: fx\n"
            "  System\n    Emitter\n      particle-type: spark\n      duration: 0.2\n      burst-count: 2\n"
            "  System\n    Emitter\n      particle-type: spark\n      duration: 0.5\n    SmokeAffector\n    GravityAffector\n");
        ASSERT_TRUE(effect);
        ASSERT_EQ(effect->getSystems().size(), 2u);
        EXPECT_EQ(effect->getSystems()[1]->getAffectors().size(), 1u);
        EXPECT_EQ(g_particles.getEffectCount(), 1u);

        now = 0.5f;
        g_particles.update();
        now = 0.55f;
        g_particles.update();
        // The first system ran out of emitters and particles; it goes at the next update.
        EXPECT_TRUE(effect->getSystems()[0]->hasFinished());
        now = 0.6f;
        g_particles.update();
        ASSERT_EQ(effect->getSystems().size(), 1u);
        for (now = 0.6f; now < 2.0f && !effect->hasFinished(); now += 0.05f)
            g_particles.update();
        EXPECT_TRUE(effect->hasFinished());
        EXPECT_EQ(g_particles.getEffectCount(), 1u);
        g_particles.update();
        EXPECT_EQ(g_particles.getEffectCount(), 0u);
    }

    TEST_F(ParticleSystemTest, EffectsWithoutEmittersEndAtOnce)
    {
        ParticleEffectPtr empty = importAndCreate("Effect\n  name: fx\n");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->hasFinished());
        g_particles.update();
        EXPECT_EQ(g_particles.getEffectCount(), 0u);

        const ParticleEffectPtr affectorsOnly = importAndCreate("Effect\n  name: fx\n  System\n    GravityAffector\n");
        now = 0.01f;
        g_particles.update();
        EXPECT_FALSE(affectorsOnly->getSystems()[0]->hasFinished());
        now = 0.02f;
        g_particles.update();
        EXPECT_TRUE(affectorsOnly->getSystems()[0]->hasFinished());
    }

    TEST_F(ParticleSystemTest, ASeededSourceRepeatsAnEffect)
    {
        const auto run = [&](unsigned seed) {
            stdext::randomEngine().seed(seed);
            now = 0;
            const ParticleEffectPtr effect = importAndCreate(
                "Effect\n  name: fx\n  System\n    Emitter\n      particle-type: dot\n      burst-count: 5\n");
            now = 0.5f;
            g_particles.update();
            std::vector<Rect> rects;
            for (const Particle& p : effect->getSystems()[0]->getParticles())
                rects.push_back(p.getRect());
            g_particles.removeEffect(effect);
            return rects;
        };
        const std::vector<Rect> first = run(11);
        EXPECT_EQ(first.size(), 5u);
        EXPECT_EQ(run(11), first);
        // The emitter does draw from the source: another seed moves the particles.
        EXPECT_NE(run(12), first);
    }

    TEST_F(ParticleSystemTest, ImportAndCreationErrorsAreLoggedAndLoseNothing)
    {
        writeFile("bad.qvps",
                  "Particle\n  name: one\n"
                  "Effect\n  name: early\n"
                  "Particle\n  name: two\n"
                  "Particle\n  name: three\n  colors: red blue\n"
                  "Particle\n  name: four\n");
        EXPECT_FALSE(g_particles.importParticle("bad"));
        EXPECT_NE(log.find("Could not load particles file bad.qvps: particle colors must be equal to colorstops-1"), std::string::npos) << log;
        EXPECT_TRUE(g_particles.getParticleType("one") && g_particles.getParticleType("two"));
        EXPECT_FALSE(g_particles.getParticleType("four"));
        EXPECT_TRUE(g_particles.getEffectsTypes().contains("early"));

        EXPECT_FALSE(g_particles.importParticle("missing"));
        EXPECT_NE(log.find("Could not load particles file missing.qvps"), std::string::npos);

        const size_t before = g_particles.getEffectCount();
        EXPECT_EQ(g_particles.createEffect("nowhere"), nullptr);
        EXPECT_NE(log.find("Failed to create effect 'nowhere': effect type not found"), std::string::npos);
        writeFile("fx.qvps", "Effect\n  name: broken\n  System\n    Emitter\n      particle-type: ghost\n"
                             "Effect\n  name: badvalue\n  System\n    Emitter\n      particle-type: dot\n      position: here\n");
        ASSERT_TRUE(g_particles.importParticle("fx"));
        EXPECT_EQ(g_particles.createEffect("broken"), nullptr);
        EXPECT_NE(log.find("Failed to create effect 'broken': emitter didn't provide a valid particle type"), std::string::npos);
        EXPECT_EQ(g_particles.createEffect("badvalue"), nullptr);
        EXPECT_NE(log.find("Failed to create effect 'badvalue':"), std::string::npos);
        EXPECT_EQ(g_particles.getEffectCount(), before);

        // The last import of a name wins; terminate empties the registries.
        writeFile("twice.qvps", "Effect\n  name: same\n  description: first\nEffect\n  name: same\n  description: second\n");
        ASSERT_TRUE(g_particles.importParticle("twice.qvps"));
        EXPECT_EQ(g_particles.getEffectsTypes().at("same")->getDescription(), "second");
        const ParticleEffectPtr kept = g_particles.createEffect("same");
        ASSERT_TRUE(kept);
        EXPECT_TRUE(g_particles.removeEffect(kept));
        EXPECT_FALSE(g_particles.removeEffect(kept));
        g_particles.terminate();
        EXPECT_EQ(g_particles.createEffect("same"), nullptr);
        EXPECT_NE(log.find("Failed to create effect 'same': effect type not found"), std::string::npos);
    }
}

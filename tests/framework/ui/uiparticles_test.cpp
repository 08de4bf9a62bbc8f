#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/particlemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uiparticles.h>

#include "recordeddraws.h"
#include "uitestsupport.h"

// The widget only shows the effects it asks for; the particle manager runs
// them until they are cleared, whether the widget lives on or not.
TEST_F(UITest, ParticleEffectsOutliveTheirWidgetUntilCleared)
{
    g_particles.importTypes(QVMLDocument::parseText(
        "Particle\n  name: dot\nEffect\n  name: glow\n  System\n    Emitter\n      particle-type: dot\n", "/widget.qvps"));
    auto kept = std::make_shared<UIParticles>();
    kept->addEffect("glow");
    auto released = std::make_shared<UIParticles>();
    released->addEffect("glow");
    released->addEffect("no such effect");
    ASSERT_EQ(g_particles.getEffectCount(), 2u);

    const std::weak_ptr<UIParticles> gone = released;
    released.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(g_particles.getEffectCount(), 2u) << "a widget let go leaves its effects running";
    kept->clearEffects();
    EXPECT_EQ(g_particles.getEffectCount(), 1u);
    kept->destroy();
    g_particles.terminate();
}

// The effects' origin keeps its fraction of a pixel all the way to the draws,
// and they are clipped to the padding rectangle.
TEST_F(UITest, ParticlesAreDrawnAtAFractionalOrigin)
{
    g_atlas.init(0);
    float now = 0;
    g_particles.setClock([&now] { return now; });
    g_particles.importTypes(QVMLDocument::parseText(
        "Particle\n  name: dot\n  duration: 10\n  size: 2 2\n  final-size: 2 2\n  velocity: 0\n"
        "Effect\n  name: glow\n  System\n    Emitter\n      particle-type: dot\n      burst-rate: 10\n      burst-count: 1\n",
        "/widget.qvps"));
    auto widget = std::make_shared<UIParticles>();
    widget->setRect(Rect(10, 20, 10, 10));
    widget->setPaddingTop(1);
    widget->setPaddingLeft(2);
    widget->setReferencePos(PointF(0.25f, 0.35f));
    widget->addEffect("glow");
    now = 0.02f;
    g_particles.update();

    const std::vector<uidrawtest::Quad> quads = uidrawtest::record([&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
    ASSERT_FALSE(quads.empty()) << "the burst's particle is drawn";
    const PointF origin = quads.back().transform.transform(PointF(0, 0));
    EXPECT_FLOAT_EQ(origin.x, 12.5f);
    EXPECT_FLOAT_EQ(origin.y, 23.5f);
    EXPECT_EQ(quads.back().clip, Rect(12, 21, 8, 9));

    widget->destroy();
    g_particles.terminate();
    g_particles.setClock(nullptr);
    g_atlas.terminate();
}

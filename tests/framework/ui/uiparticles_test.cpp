#include <memory>

#include <gtest/gtest.h>

#include <framework/graphics/particlemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uiparticles.h>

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

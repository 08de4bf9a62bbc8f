#pragma once

#include <string_view>

#include <string>
#include <vector>

#include <framework/core/point.h>
#include <framework/graphics/particleeffect.h>

#include "uiwidget.h"

// A widget that shows particle effects inside its padding rectangle, their
// origin at a reference point of the widget. The particle manager runs them.
class UIParticles : public UIWidget
{
public:
    // Destroying the widget only lets go of its effects: the particle manager
    // runs them on until `clearEffects` takes them out.

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void addEffect(const std::string& name);
    void setEffect(const std::string& name);
    void clearEffects();

    const std::vector<ParticleEffectPtr>& getEffects() const { return m_effects; }
    // Fractions of the width and height; both negative: the centre.
    void setReferencePos(const PointF& position) { m_referencePos = position; }
    const PointF& getReferencePos() const { return m_referencePos; }
    // Where the effects' origin lies on the screen.
    PointF getEffectOrigin() const;

private:
    std::vector<ParticleEffectPtr> m_effects;
    PointF m_referencePos{ -1.0f, -1.0f };
};

#include "uiparticles.h"
#include <algorithm>
#include <iterator>

#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/particlemanager.h>
#include <framework/qvml/qvmlnode.h>

void UIParticles::addEffect(const std::string& name)
{
    if (const ParticleEffectPtr effect = g_particles.createEffect(name))
        m_effects.push_back(effect);
}

void UIParticles::setEffect(const std::string& name)
{
    clearEffects();
    addEffect(name);
}

void UIParticles::clearEffects()
{
    for (const ParticleEffectPtr& effect : m_effects)
        g_particles.removeEffect(effect);
    m_effects.clear();
}

bool UIParticles::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "effect", "reference-pos" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIParticles::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children()) {
        if (node->tag() == "effect")
            addEffect(node->value<std::string>());
        else if (node->tag() == "reference-pos")
            setReferencePos(node->value<PointF>());
    }
}

PointF UIParticles::getEffectOrigin() const
{
    const Rect& rect = getRect();
    if (m_referencePos.x < 0 && m_referencePos.y < 0)
        return PointF(static_cast<float>((rect.left() + rect.right()) / 2), static_cast<float>((rect.top() + rect.bottom()) / 2));
    return PointF(static_cast<float>(rect.left()) + static_cast<float>(rect.width()) * m_referencePos.x,
                  static_cast<float>(rect.top()) + static_cast<float>(rect.height()) * m_referencePos.y);
}

void UIParticles::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    UIWidget::drawSelf(type);

    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    const Rect savedClip = pool->getClipRect();
    pool->setClipRect(getPaddingRect());
    pool->pushTransformMatrix();
    pool->translate(getEffectOrigin());
    for (const ParticleEffectPtr& effect : m_effects)
        effect->render();
    pool->popTransformMatrix();
    pool->setClipRect(savedClip);
}

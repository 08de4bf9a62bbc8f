#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include <client/game/declarations.h>
#include <framework/ui/uiwidget.h>

// One magic effect in the interface, drawn scaled into the padding rectangle.
class UIEffect : public UIWidget
{
public:
    UIEffect();

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void setShader(const std::string& name) override;
    bool hasShader() const override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void setEffectId(int32_t id);
    void setEffectVisible(bool visible) { m_effectVisible = visible; }
    void setEffect(const EffectPtr& effect) { m_effect = effect; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void clearEffect() { setEffectId(0); }
    int32_t getEffectId() const;
    const EffectPtr& getEffect() const { return m_effect; }
    bool isVirtual() const { return m_virtual; }
    bool isEffectVisible() const { return m_effectVisible; }

private:
    std::string m_shaderName;
    EffectPtr m_effect;
    bool m_virtual{ false };
    bool m_effectVisible{ true };
};

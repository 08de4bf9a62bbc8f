#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include <client/base/direction.h>
#include <client/game/declarations.h>
#include <framework/ui/uiwidget.h>

// One missile in the interface, drawn scaled into the padding rectangle;
// made from an id it faces South.
class UIMissile : public UIWidget
{
public:
    UIMissile();

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void setShader(const std::string& name) override;
    bool hasShader() const override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void setMissileId(int32_t id);
    void setMissileVisible(bool visible) { m_missileVisible = visible; }
    void setMissile(const MissilePtr& missile) { m_missile = missile; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void clearMissile() { setMissileId(0); }
    // Without a missile nothing is kept.
    void setDirection(Bsq::Direction direction);
    int32_t getMissileId() const;
    const MissilePtr& getMissile() const { return m_missile; }
    bool isVirtual() const { return m_virtual; }
    bool isMissileVisible() const { return m_missileVisible; }
    // Invalid without a missile.
    Bsq::Direction getDirection() const;

private:
    std::string m_shaderName;
    MissilePtr m_missile;
    bool m_virtual{ false };
    bool m_missileVisible{ true };
};

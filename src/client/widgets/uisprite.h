#pragma once

#include <string_view>

#include <cstdint>

#include <framework/core/color.h>
#include <framework/ui/uiwidget.h>

// One raw sprite of the sprite store, tinted, stretched over the padding rectangle.
class UISprite : public UIWidget
{
public:
    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    // Does nothing until the sprite files are loaded.
    void setSpriteId(int32_t id);
    void clearSprite() { setSpriteId(0); }
    int32_t getSpriteId() const { return m_spriteId; }
    void setSpriteColor(const Color& color) { m_spriteColor = color; }
    bool hasSprite() const { return m_texture != nullptr; }
    void setSpriteVisible(bool visible) { m_spriteVisible = visible; }

private:
    TexturePtr m_texture;
    uint16_t m_spriteId{ 0 };
    Color m_spriteColor{ Color::white };
    bool m_spriteVisible{ true };
};

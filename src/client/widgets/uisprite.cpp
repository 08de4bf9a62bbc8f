#include "uisprite.h"
#include <algorithm>
#include <iterator>

#include <client/things/spritemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/texture.h>
#include <framework/qvml/qvmlnode.h>

#include "thingframe.h"

void UISprite::setSpriteId(int32_t id)
{
    if (!g_sprites.isLoaded())
        return;
    m_spriteId = static_cast<uint16_t>(id);
    m_texture = nullptr;
    if (id == 0)
        return;
    bool loading = false;
    // The store is asked for the full id; only the kept id is cut to 16 bits.
    if (const ImagePtr image = g_sprites.getSpriteImage(static_cast<uint32_t>(id), loading)) {
        m_texture = std::make_shared<Texture>(image, false, false);
        m_texture->allowAtlas();
    }
}

void UISprite::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    thingframe::drawUnder(*this);
    if (m_spriteVisible && m_texture)
        g_atlas.addTexturedRect(getPaddingRect(), m_texture, Rect(Point(0, 0), m_texture->getSize()), m_spriteColor);
    thingframe::drawOver(*this);
}

bool UISprite::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "sprite-color", "sprite-id", "sprite-visible" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UISprite::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "sprite-id")
            setSpriteId(node->value<int32_t>());
        else if (tag == "sprite-visible")
            setSpriteVisible(node->value<bool>());
        else if (tag == "sprite-color")
            setSpriteColor(node->value<Color>());
    }
}

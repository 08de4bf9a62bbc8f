#include "informationbar.h"

#include <memory>

#include <framework/graphics/drawpoolmanager.h>

namespace
{
    TexturePtr sharedPicture(bool smooth)
    {
        thread_local std::weak_ptr<Texture> shared[2];
        std::weak_ptr<Texture>& slot = shared[smooth ? 1 : 0];
        if (TexturePtr picture = slot.lock())
            return picture;
        // Built here, uploaded by the main thread when first drawn.
        auto picture = std::make_shared<Texture>(InformationBar::paint());
        picture->setSmooth(smooth);
        picture->allowAtlas();
        slot = picture;
        return picture;
    }
}

ImagePtr InformationBar::paint()
{
    auto image = std::make_shared<Image>(Size(Width, Height * (MaxFill + 1)), 4);
    uint8_t* pixels = image->getPixelData();
    for (int fill = 0; fill <= MaxFill; ++fill)
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool filled = y > 0 && y < Height - 1 && x > 0 && x <= fill;
                uint8_t* pixel = pixels + ((fill * Height + y) * Width + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = filled ? 255 : 0;
                pixel[3] = 255;
            }
    return image;
}

void InformationBar::draw(const Rect& bar, int fill, const Color& color, bool asPicture, bool smooth)
{
    // Black times the colour stays black only for an opaque colour.
    if (asPicture && bar.width() == Width && bar.height() == Height && fill >= 0 && fill <= MaxFill && color.a() >= 1.0f) {
        if (!m_picture || m_picture->isSmooth() != smooth) [[unlikely]]
            m_picture = sharedPicture(smooth);
        g_atlas.addTexturedRect(bar, m_picture, Rect(0, fill * Height, Width, Height), color);
        return;
    }
    g_atlas.addFilledRect(bar, Color::black);
    g_atlas.addFilledRect(Rect::fromEdges(bar.left() + 1, bar.top() + 1, bar.left() + fill, bar.bottom() - 1), color);
}

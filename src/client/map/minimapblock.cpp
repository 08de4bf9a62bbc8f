#include "minimapblock.h"


void MinimapBlock::updateTile(int x, int y, const MinimapTile& tile)
{
    MinimapTile& stored = getTile(x, y);
    if (stored.color != tile.color)
        m_mustUpdate = true;
    stored = tile;
}

uint32_t MinimapBlock::colorOf(uint8_t index)
{
    if (index == MinimapTile::NoColor)
        return 0xFF000000u;
    if (index == 0 || index > 215)
        return 0;
    const uint32_t r = (index / 36) % 6 * 51;
    const uint32_t g = (index / 6) % 6 * 51;
    const uint32_t b = index % 6 * 51;
    return r | g << 8 | b << 16 | 0xFF000000u;
}

void MinimapBlock::update()
{
    if (!m_mustUpdate)
        return;
    m_image = std::make_shared<Image>(::Size(Size, Size), 4);
    uint8_t* pixels = m_image->getPixelData();
    bool shows = false;
    for (int i = 0; i < TileCount; ++i) {
        const uint32_t rgba = colorOf(m_tiles[i].color);
        for (int channel = 0; channel < 4; ++channel)
            pixels[static_cast<size_t>(i) * 4 + channel] = static_cast<uint8_t>(rgba >> (8 * channel));
        shows |= m_tiles[i].color != MinimapTile::NoColor;
    }
    if (shows)
        m_texture = std::make_shared<Texture>(m_image, true, false);
    else
        m_texture.reset();
    m_mustUpdate = false;
}

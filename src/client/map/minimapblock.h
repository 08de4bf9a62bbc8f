#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <framework/graphics/image.h>
#include <framework/graphics/texture.h>
#include "minimaptile.h"

// 64 × 64 minimap records of one floor, drawn as one texture that is rebuilt
// only when a colour in it changed.
class MinimapBlock
{
public:
    static constexpr int Size = 64;
    static constexpr int TileCount = Size * Size;

    MinimapTile& getTile(int x, int y) { return m_tiles[index(x, y)]; }
    const MinimapTile& getTile(int x, int y) const { return m_tiles[index(x, y)]; }
    std::array<MinimapTile, TileCount>& getTiles() { return m_tiles; }

    // Stores a record; a new colour marks the texture out of date.
    void updateTile(int x, int y, const MinimapTile& tile);

    // Rebuilds the image and texture when a colour changed since the last build.
    void update();
    const TexturePtr& getTexture() const { return m_texture; }
    const ImagePtr& getImage() const { return m_image; }

    bool mustUpdate() const { return m_mustUpdate; }
    void justSaw() { m_wasSeen = true; }
    bool wasSeen() const { return m_wasSeen; }
    void markDirty() { m_mustUpdate = true; }

    // The palette colour of an index as RGBA: 255 opaque black, 0 and 216 to
    // 254 transparent.
    static uint32_t colorOf(uint8_t index);

private:
    // Coordinates are map coordinates; only their place inside the block counts.
    static int index(int x, int y) { return (y % Size) * Size + (x % Size); }

    std::array<MinimapTile, TileCount> m_tiles{};
    TexturePtr m_texture;
    ImagePtr m_image;
    bool m_mustUpdate = true;
    bool m_wasSeen = false;
};

using MinimapBlockPtr = std::shared_ptr<MinimapBlock>;

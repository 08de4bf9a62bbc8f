#include "itemtiletraits.h"

#include "tilestackflags.h"

ItemTileTraits::Traits ItemTileTraits::workOut(const ThingType& type)
{
    Traits traits;
    const bool ground = type.isGround();
    const bool border = type.isGroundBorder();
    const bool bottom = type.isOnBottom();
    const bool top = type.isOnTop();
    if (ground || (type.isSplash() && g_gameFeatures.getClientVersion() <= 800))
        traits.priority = 0;
    else if (border)
        traits.priority = 1;
    else if (bottom)
        traits.priority = 2;
    else if (top)
        traits.priority = 3;

    uint32_t flags = 0;
    if (type.hasLight())
        flags |= TileHasLight;
    const bool displaced = type.hasDisplacement();
    if (displaced)
        flags |= TileHasDisplacement;
    const int width = type.getWidth();
    const int height = type.getHeight();
    traits.elevated = type.hasElevation();
    traits.onePattern = type.getNumPatternX() <= 1 && type.getNumPatternY() <= 1 && type.getNumPatternZ() <= 1;
    flags |= tileSizeFlags(width, height, traits.elevated, displaced);
    if (type.isFullGround())
        flags |= TileFullGround;
    if (type.isNotWalkable())
        flags |= TileNotWalkable;
    if (type.isNotPathable())
        flags |= TileNotPathable;
    if (type.blockProjectile())
        flags |= TileBlockProjectile;
    if (width > 1 && height > 1)
        flags |= TileHasWideAndTallItem;
    if (bottom) {
        flags |= TileHasOnBottom;
        if (type.isHookEast())
            flags |= TileHasHookEast;
        if (type.isHookSouth())
            flags |= TileHasHookSouth;
    }
    if (top)
        flags |= TileHasOnTop;
    if (!ground && !border && !bottom && !top)
        flags |= TileHasCommonItem;
    if (border && width * height == 1)
        flags |= TileHasSingleGroundBorder;
    if (border && width + height == 4)
        flags |= TileHasQuadGroundBorder;
    if (type.isIgnoreLook())
        flags |= TileHasIgnoreLook;
    if (type.isLyingCorpse() && !g_gameFeatures.getFeature(Bsq::GameNoLyingCorpseTileFlag))
        flags |= TileHasLyingCorpse;
    traits.flags = flags;
    return traits;
}

void ItemTileTraits::forget()
{
    m_entries.clear();
    m_typesRevision = ThingType::getRevision();
    m_featuresRevision = g_gameFeatures.getRevision();
    ++m_generation;
}

const ItemTileTraits::Traits& ItemTileTraits::learn(const ThingType& type)
{
    const uint16_t id = type.getId();
    if (id >= m_entries.size())
        m_entries.resize(static_cast<size_t>(id) + 1);
    Entry& entry = m_entries[id];
    entry.type = &type;
    entry.traits = workOut(type);
    return entry.traits;
}

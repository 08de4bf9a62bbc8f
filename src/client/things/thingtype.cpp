#include "thingtype.h"

#include "phasetexturetable.h"

#include <algorithm>
#include <bit>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <framework/core/clock.h>
#include <framework/core/filestream.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>

namespace
{
    // Marks a code that older files use for nothing: it is read and skipped.
    constexpr int DroppedAttr = -1;

    // Maps an attribute code of the file to the current code for the client version.
    int remapAttribute(uint8_t code, uint16_t version, uint8_t& noted)
    {
        int attr = code;
        if (version >= 1000) {
            if (code == 16)
                attr = ThingAttrNoMoveAnimation;
            else if (code == 254)
                attr = ThingAttrUsable;
            else if (code == 35)
                attr = ThingAttrDefaultAction;
            else if (code > 16)
                attr = code - 1;
        } else if (version >= 860) {
        } else if (version >= 780) {
            if (code == 8) {
                noted = ThingAttrChargeable;
                return DroppedAttr;
            }
            if (code > 8)
                attr = code - 1;
        } else if (version >= 755) {
            if (code == 23)
                attr = ThingAttrFloorChange;
        } else if (version >= 740) {
            if (code >= 1 && code <= 15) {
                attr = code + 1;
            } else {
                switch (code) {
                    case 16: attr = ThingAttrLight; break;
                    case 17: attr = ThingAttrFloorChange; break;
                    case 18: attr = ThingAttrFullGround; break;
                    case 19: attr = ThingAttrElevation; break;
                    case 20: attr = ThingAttrDisplacement; break;
                    case 22: attr = ThingAttrMinimapColor; break;
                    case 23: attr = ThingAttrRotateable; break;
                    case 24: attr = ThingAttrLyingCorpse; break;
                    case 25: attr = ThingAttrHangable; break;
                    case 26: attr = ThingAttrHookSouth; break;
                    case 27: attr = ThingAttrHookEast; break;
                    case 28: attr = ThingAttrAnimateAlways; break;
                    default: break;
                }
            }
            if (attr == ThingAttrMultiUse)
                attr = ThingAttrForceUse;
            else if (attr == ThingAttrForceUse)
                attr = ThingAttrMultiUse;
        }
        noted = static_cast<uint8_t>(attr);
        return attr;
    }

    uint64_t bytesLeft(FileStream& stream) { return stream.size() - stream.tell(); }
}

void ThingType::unserialize(uint16_t clientId, ThingCategory category, FileStream& stream)
{
    m_null = false;
    m_id = clientId;
    m_category = category;
    readAttributes(stream);
    readFrameGroups(stream);
}

ThingType::ThingType() : m_lastUse(g_clock.millis()) {}

ThingType::~ThingType() { delete m_textures.load(std::memory_order_acquire); }

PhaseTexturePtr ThingType::getTexture(int /*animationPhase*/)
{
    static const PhaseTexturePtr empty = std::make_shared<const PhaseTexture>();
    return empty;
}

void ThingType::draw(const Point& /*dest*/, int /*layer*/, int /*xPattern*/, int /*yPattern*/, int /*zPattern*/, int /*animationPhase*/,
                     const Color& /*color*/, bool /*drawSprites*/, LightView* /*lightView*/)
{
}

int ThingType::getExactSize(int /*layer*/, int /*xPattern*/, int /*yPattern*/, int /*zPattern*/, int /*animationPhase*/) { return 0; }

int ThingType::getExactHeight() { return 0; }

Size ThingType::getBestTextureDimension(int /*width*/, int /*height*/, int /*count*/) { return Size(1, 1); }

size_t ThingType::getPhaseTextureCount() const
{
    const PhaseTextureTable* table = m_textures.load(std::memory_order_acquire);
    return table ? table->size() : 0;
}

int64_t ThingType::getIdleMillis() const { return g_clock.millis() - m_lastUse.load(std::memory_order_relaxed); }

void ThingType::releaseTextures() {}

bool ThingType::holdsTextures() const { return false; }

void ThingType::readAttributes(FileStream& stream)
{
    const uint16_t version = g_gameFeatures.getClientVersion();
    uint32_t count = 0;
    uint8_t lastAttr = 0;
    for (;;) {
        const uint8_t code = stream.getU8();
        if (code == ThingLastAttr)
            return;
        const int attr = remapAttribute(code, version, lastAttr);
        ++count;
        if (count > MaxAttributes)
            throw stdext::exception("corrupt data (id: {}, category: {}, count: {}, lastAttr: {})", m_id, static_cast<int>(m_category), count, lastAttr);
        if (attr == DroppedAttr)
            continue;
        m_flags |= thingattr::flag(static_cast<uint8_t>(attr));
        readAttributeValue(static_cast<uint8_t>(attr), stream);
    }
}

void ThingType::readAttributeValue(uint8_t attr, FileStream& stream)
{
    switch (attr) {
        case ThingAttrGround:
            m_groundSpeed = stream.getU16();
            break;
        case ThingAttrWritable:
        case ThingAttrWritableOnce:
            m_maxTextLength = stream.getU16();
            break;
        case ThingAttrLight:
            m_light.intensity = static_cast<uint8_t>(stream.getU16());
            m_light.color = static_cast<uint8_t>(stream.getU16());
            break;
        case ThingAttrDisplacement:
            if (g_gameFeatures.getClientVersion() < 755) {
                m_displacement = { 8, 8 };
            } else if (g_gameFeatures.getFeature(Bsq::GameNegativeOffset)) {
                const int16_t x = stream.getI16();
                m_displacement = { x, stream.getI16() };
            } else {
                const uint16_t x = stream.getU16();
                m_displacement = { x, stream.getU16() };
            }
            break;
        case ThingAttrElevation:
            m_elevation = static_cast<uint8_t>(stream.getU16());
            break;
        case ThingAttrMinimapColor:
            m_minimapColor = static_cast<uint8_t>(stream.getU16());
            break;
        case ThingAttrLensHelp:
            m_lensHelp = static_cast<uint8_t>(stream.getU16());
            break;
        case ThingAttrCloth:
            m_clothSlot = static_cast<uint8_t>(stream.getU16());
            break;
        case ThingAttrMarket:
            m_market.category = static_cast<uint8_t>(stream.getU16());
            m_market.tradeAs = stream.getU16();
            m_market.showAs = stream.getU16();
            m_market.name = stream.getString();
            m_market.restrictVocation = stream.getU16();
            m_market.requiredLevel = stream.getU16();
            break;
        case ThingAttrDefaultAction:
            m_defaultAction = static_cast<uint8_t>(stream.getU16());
            break;
        default:
            break;
    }
}

void ThingType::readFrameGroups(FileStream& stream)
{
    const uint16_t version = g_gameFeatures.getClientVersion();
    const bool hasGroupTypes = m_category == ThingCategoryCreature && g_gameFeatures.getFeature(Bsq::GameIdleAnimations);
    const bool hasAnimators = g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations);
    const uint32_t idSize = g_gameFeatures.getFeature(Bsq::GameSpritesU32) ? 4 : 2;
    const uint8_t groupCount = hasGroupTypes ? stream.getU8() : 1;

    // Most thing types have one group: no heap memory for that.
    GroupSizes groupSizes;
    GroupCounts groupSpriteCounts;
    uint32_t totalPhases = 0;
    uint64_t totalSprites = 0;
    for (int group = 0; group < groupCount; ++group) {
        const uint8_t groupType = hasGroupTypes ? stream.getU8() : 0;
        const uint8_t width = stream.getU8();
        const uint8_t height = stream.getU8();
        m_size = { width, height };
        groupSizes.emplace_back(width, height);
        if (width > 1 || height > 1)
            m_realSize = std::max(m_realSize, stream.getU8());
        m_layers = stream.getU8();
        m_numPatternX = stream.getU8();
        m_numPatternY = stream.getU8();
        m_numPatternZ = version >= 755 ? stream.getU8() : 1;
        const uint8_t phases = stream.getU8();
        totalPhases += phases;
        // The phase count is one byte: a larger total would wrap and address the wrong sprites.
        if (totalPhases > UINT8_MAX)
            throw stdext::exception("a thing type has more than 255 animation phases");
        m_animationPhases = static_cast<uint8_t>(totalPhases);

        if (phases > 1 && hasAnimators) {
            auto animator = std::make_unique<Animator>();
            animator->unserialize(phases, stream);
            if (groupType == 1)
                m_animator = std::move(animator);
            else if (groupType == 0)
                m_idleAnimator = std::move(animator);
        }

        const uint64_t count = uint64_t{ width } * height * m_layers * m_numPatternX * m_numPatternY * m_numPatternZ * phases;
        if (totalSprites + count > MaxSprites)
            throw stdext::exception("a thing type has more than 4096 sprites");
        if (count * idSize > bytesLeft(stream))
            throw stdext::exception("sprite ids run past the end of the file");
        groupSpriteCounts.push_back(static_cast<uint32_t>(count));
        m_spritesIndex.resize(static_cast<size_t>(totalSprites + count));
        readSpriteIds(stream, idSize, static_cast<size_t>(totalSprites), static_cast<uint32_t>(count));
        totalSprites += count;
    }
    padFrameGroups(groupSizes, groupSpriteCounts);
}

void ThingType::readSpriteIds(FileStream& stream, uint32_t idSize, size_t first, uint32_t count)
{
    uint32_t* ids = m_spritesIndex.data() + first;
    if (idSize == 2) {
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = stream.getU16();
    } else if constexpr (std::endian::native == std::endian::little) {
        // The file's 32-bit ids are little-endian like the memory: one copy.
        if (count > 0 && stream.read(ids, 4, count) != count)
            throw stdext::exception("sprite ids run past the end of the file");
    } else {
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = stream.getU32();
    }
}

void ThingType::padFrameGroups(const GroupSizes& groupSizes, const GroupCounts& groupSpriteCounts)
{
    if (groupSizes.size() < 2)
        return;
    const bool sameSizes = std::all_of(groupSizes.begin(), groupSizes.end(), [&](const Size& size) { return size == groupSizes.front(); });
    if (sameSizes)
        return;

    int width = m_size.width();
    int height = m_size.height();
    for (const Size& size : groupSizes) {
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    m_size = { width, height };

    const uint64_t frameIds = uint64_t{ m_layers } * m_numPatternX * m_numPatternY * m_numPatternZ;
    if (uint64_t{ static_cast<uint32_t>(width * height) } * frameIds * m_animationPhases == m_spritesIndex.size())
        return;

    // Each smaller group grows to the final size; the grown list keeps the sprite limit.
    uint64_t paddedCount = 0;
    for (size_t group = 0; group < groupSizes.size(); ++group) {
        const Size& size = groupSizes[group];
        const uint32_t cells = static_cast<uint32_t>(size.width() * size.height());
        paddedCount += size == m_size || cells == 0 ? groupSpriteCounts[group] : uint64_t{ groupSpriteCounts[group] / cells } * width * height;
    }
    if (paddedCount > MaxSprites)
        throw stdext::exception("a thing type has more than 4096 sprites");

    std::vector<uint32_t> padded;
    padded.reserve(static_cast<size_t>(paddedCount));
    size_t next = 0;
    for (size_t group = 0; group < groupSizes.size(); ++group) {
        const Size& size = groupSizes[group];
        const uint32_t count = groupSpriteCounts[group];
        const uint32_t cells = static_cast<uint32_t>(size.width() * size.height());
        if (size == m_size || cells == 0) {
            padded.insert(padded.end(), m_spritesIndex.begin() + static_cast<ptrdiff_t>(next), m_spritesIndex.begin() + static_cast<ptrdiff_t>(next + count));
            next += count;
            continue;
        }
        for (uint32_t frame = 0; frame < count / cells; ++frame) {
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y)
                    padded.push_back(x < size.width() && y < size.height() ? m_spritesIndex[next++] : 0);
            }
        }
    }
    m_spritesIndex = std::move(padded);
}

void ThingType::unserializeQvml(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "opacity") {
            m_opacity = child->value<float>();
        } else if (child->tag() == "image") {
            editDetails().customImage = child->value<std::string>();
        } else if (child->tag() == "full-ground") {
            if (child->value<bool>())
                m_flags &= ~thingattr::flag(ThingAttrFullGround);
            else
                m_flags |= thingattr::flag(ThingAttrFullGround);
        }
    }
}

int ThingType::getSpriteIndex(int w, int h, int layer, int xPattern, int yPattern, int zPattern, int animationPhase) const
{
    // A thing without phases has one frame set.
    const int phase = m_animationPhases == 0 ? 0 : animationPhase % m_animationPhases;
    const int frame = layer + m_layers * (xPattern + m_numPatternX * (yPattern + m_numPatternY * (zPattern + m_numPatternZ * phase)));
    if (w == -1 && h == -1)
        return frame;
    return w + m_size.width() * (h + m_size.height() * frame);
}

int ThingType::getTextureIndex(int layer, int xPattern, int yPattern, int zPattern) const
{
    return xPattern + m_numPatternX * (yPattern + m_numPatternY * (zPattern + m_numPatternZ * layer));
}

uint16_t ThingType::getAnimationPhases() const
{
    return m_animator ? m_animator->getAnimationPhases() : m_animationPhases;
}

uint16_t ThingType::getIdleAnimationPhases() const
{
    if (m_idleAnimator)
        return m_idleAnimator->getAnimationPhases();
    if (!m_animator)
        return 0;
    return static_cast<uint16_t>(std::max(0, m_animationPhases - m_animator->getAnimationPhases()));
}

int ThingType::getMeanPrice() const
{
    switch (m_id) {
        case 3031: return 1;
        case 3035: return 100;
        case 3043: return 10000;
        default: break;
    }
    const std::vector<NPCData>& npcData = details().npcData;
    if (npcData.empty())
        return 0;
    int64_t sum = 0;
    for (const NPCData& npc : npcData)
        sum += npc.buyPrice;
    return static_cast<int>(sum / static_cast<int64_t>(npcData.size()));
}

const ThingTypeDetails& ThingType::details() const
{
    static const ThingTypeDetails none;
    return m_details ? *m_details : none;
}

ThingTypeDetails& ThingType::editDetails()
{
    if (!m_details)
        m_details = std::make_unique<ThingTypeDetails>();
    return *m_details;
}

void ThingType::setPathable(bool pathable)
{
    if (pathable)
        m_flags &= ~thingattr::flag(ThingAttrNotPathable);
    else
        m_flags |= thingattr::flag(ThingAttrNotPathable);
}

bool ThingType::isTall(bool useRealSize) const
{
    if (useRealSize)
        return g_gameConfig.getSpriteSize() < m_realSize;
    return m_size.height() > 1;
}

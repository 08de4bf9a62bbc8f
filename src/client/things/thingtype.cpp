#include "thingtype.h"

#include "phasetexturetable.h"
#include "spritemanager.h"
#include "thingtexturebuilder.h"

#include <algorithm>
#include <bit>
#include <optional>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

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
    noteChange();
    m_null = false;
    m_id = clientId;
    m_category = category;
    readAttributes(stream);
    readFrameGroups(stream);
}

// A type made or destroyed moves the revision too: a new type may take the
// place (and the address) of an old one.
ThingType::ThingType() : m_lastUse(g_clock.millis()) { noteChange(); }

ThingType::~ThingType()
{
    noteChange();
    delete m_textures.load(std::memory_order_acquire);
}

namespace
{
    std::atomic<ThingType::LightSourceAdder> s_lightSourceAdder{ nullptr };

    const PhaseTexturePtr& emptyPhaseTexture()
    {
        static const PhaseTexturePtr empty = std::make_shared<const PhaseTexture>();
        return empty;
    }

    // The loading flag is cleared however the build ends.
    struct LoadingGuard
    {
        ThingType& type;
        ~LoadingGuard() { type.finishLoading(); }
    };

    // Uploads from the main thread, as soon as it polls its dispatcher.
    void upload(const TexturePtr& texture)
    {
        if (g_graphics.isAlive())
            g_graphicsDispatcher.addEvent([texture] { texture->create(); });
    }
}

void ThingType::setLightSourceAdder(LightSourceAdder adder) { s_lightSourceAdder.store(adder, std::memory_order_release); }

ThingType::LightSourceAdder ThingType::getLightSourceAdder() { return s_lightSourceAdder.load(std::memory_order_acquire); }

PhaseTextureTable& ThingType::phaseTextures()
{
    // Made on the first texture request, by whichever thread asks first:
    // most thing types of a file are never drawn.
    PhaseTextureTable* table = m_textures.load(std::memory_order_acquire);
    if (table)
        return *table;
    auto made = std::make_unique<PhaseTextureTable>(m_animationPhases);
    if (m_textures.compare_exchange_strong(table, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *made.release();
    return *table;
}

PhaseTexturePtr ThingType::getTexture(int animationPhase)
{
    if (m_null)
        return emptyPhaseTexture();
    m_lastUse.store(g_clock.millis(), std::memory_order_relaxed);
    PhaseTextureTable& table = phaseTextures();
    if (animationPhase < 0 || static_cast<size_t>(animationPhase) >= table.size()) {
        g_logger.error("Thing {} ({}) has no animation phase {}", m_id, thingattr::categoryName(m_category), animationPhase);
        return emptyPhaseTexture();
    }
    const size_t phase = static_cast<size_t>(animationPhase);
    if (PhaseTexturePtr entry = table.get(phase); entry && entry->texture)
        return entry;
    if (!tryStartLoading())
        return emptyPhaseTexture();

    // While the game reads the asset catalogue, the interface waits for its pictures.
    const bool async = g_sprites.isLoadingAsync() && g_threadPool
                       && !(g_gameFeatures.isUsingProtobuf() && DrawPoolManager::getCurrentType() == DrawPoolType::FOREGROUND);
    if (async && buildAllPhasesAsync())
        return emptyPhaseTexture();
    {
        const LoadingGuard guard{ *this };
        buildPhaseTexture(table, animationPhase);
    }
    PhaseTexturePtr entry = table.get(phase);
    return entry ? entry : emptyPhaseTexture();
}

bool ThingType::buildAllPhasesAsync()
{
    // The task holds the type: the manager may drop its lists meanwhile. A
    // type that no shared pointer owns is built where it is asked for.
    std::shared_ptr<ThingType> self = std::static_pointer_cast<ThingType>(weak_from_this().lock());
    if (!self)
        return false;
    g_threadPool->detach([self = std::move(self)] {
        const LoadingGuard guard{ *self };
        try {
            PhaseTextureTable& table = self->phaseTextures();
            for (size_t phase = 0; phase < table.size(); ++phase)
                self->buildPhaseTexture(table, static_cast<int>(phase));
        } catch (const std::exception& e) {
            g_logger.error("Failed to build the textures of thing {} ({}): {}", self->m_id, thingattr::categoryName(self->m_category), e.what());
        }
    });
    return true;
}

bool ThingType::buildPhaseTexture(PhaseTextureTable& table, int phase)
{
    if (const PhaseTexturePtr entry = table.get(static_cast<size_t>(phase)); entry && entry->texture)
        return true;
    std::optional<ThingTextureBuilder::Canvas> canvas = ThingTextureBuilder::build(*this, phase);
    if (!canvas)
        return false;
    if (m_opacity < 1.0f)
        canvas->transparent = true;
    int8_t undecided = -1;
    m_opaque.compare_exchange_strong(undecided, canvas->transparent ? 0 : 1, std::memory_order_relaxed);

    auto texture = std::make_shared<Texture>(canvas->image, true, false);
    texture->allowAtlas();
    table.set(static_cast<size_t>(phase),
              std::make_shared<const PhaseTexture>(PhaseTexture{ texture, std::move(canvas->frames), canvas->translucent }));
    upload(texture);
    return true;
}

template<typename Use>
auto ThingType::withPhaseTexture(int animationPhase, Use&& use)
{
    // A built phase is used under the table's lock, without a reference to
    // its entry: every draw asks for one. The first use of a phase builds it.
    if (const PhaseTextureTable* table = m_textures.load(std::memory_order_acquire); table && !m_null && animationPhase >= 0) {
        m_lastUse.store(g_clock.millis(), std::memory_order_relaxed);
        decltype(use(std::declval<const PhaseTexture&>())) result{};
        const bool built = table->withEntry(static_cast<size_t>(animationPhase), [&](const PhaseTexture* entry) {
            if (!entry || !entry->texture)
                return false;
            result = use(*entry);
            return true;
        });
        if (built)
            return result;
    }
    const PhaseTexturePtr entry = getTexture(animationPhase);
    return use(*entry);
}

void ThingType::draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase, const Color& color,
                     bool drawSprites, LightView* lightView)
{
    if (m_null || m_animationPhases == 0)
        return;
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    const int frameIndex = getTextureIndex(layer, xPattern, yPattern, zPattern);
    const std::optional<Rect> drawn = withPhaseTexture(animationPhase % m_animationPhases, [&](const PhaseTexture& entry) {
        return drawFrame(*pool, entry, frameIndex, dest, color, drawSprites);
    });
    if (!drawn)
        return;

    const LightSourceAdder addLight = s_lightSourceAdder.load(std::memory_order_acquire);
    if (lightView && addLight && hasLight()) {
        const Point center((2 * drawn->left() - 1 + drawn->width()) / 2, (2 * drawn->top() - 1 + drawn->height()) / 2);
        addLight(*lightView, center, m_light, 1.0f);
    }
}

inline Rect ThingType::frameDest(const FrameRect& frame, const Point& dest, float scale) const
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const Size drawSize(static_cast<int>(static_cast<float>(frame.opaqueRight - frame.opaqueLeft + 1) * scale),
                        static_cast<int>(static_cast<float>(frame.opaqueBottom - frame.opaqueTop + 1) * scale));
    const Point position = dest + Point(static_cast<int>(static_cast<float>(frame.offsetX - m_displacement.x - (m_size.width() - 1) * spriteSize) * scale),
                                        static_cast<int>(static_cast<float>(frame.offsetY - m_displacement.y - (m_size.height() - 1) * spriteSize) * scale));
    return { position, drawSize };
}

std::optional<Rect> ThingType::drawFrame(DrawPool& pool, const PhaseTexture& entry, int frameIndex, const Point& dest, const Color& color,
                                         bool drawSprites)
{
    if (!entry.texture || frameIndex < 0 || static_cast<size_t>(frameIndex) >= entry.frames.size()) {
        pool.resetOnlyOnce();
        return std::nullopt;
    }

    const FrameRect& frame = entry.frames[static_cast<size_t>(frameIndex)];
    const Rect destRect = frameDest(frame, dest, pool.getScaleFactor());

    if (drawSprites) {
        const Rect src = Rect::fromEdges(frame.opaqueLeft, frame.opaqueTop, frame.opaqueRight, frame.opaqueBottom);
        const Color drawColor = m_opacity < 1.0f ? Color(color.r(), color.g(), color.b(), m_opacity) : color;
        const PainterShaderProgram* shader = pool.getCurrentState().shaderProgram;
        if (shader && shader->useFramebuffer())
            drawWithFrameBuffer(entry.texture, destRect, src, drawColor);
        else if (!destRect.isValid() || !src.isValid())
            pool.resetOnlyOnce();
        else
            // Into the pool at hand: the manager would look it up again.
            pool.addTexturedRect(destRect, entry.texture, src, drawColor);
    } else {
        pool.resetOnlyOnce();
    }
    return destRect;
}

bool ThingType::drawSolidWithin(const Rect& bounds, const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase,
                                const Color& color)
{
    if (m_null || m_animationPhases == 0 || m_opacity < 1.0f)
        return false;
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return false;
    const PainterShaderProgram* shader = pool->getCurrentState().shaderProgram;
    if (shader && shader->useFramebuffer())
        return false;
    const int frameIndex = getTextureIndex(layer, xPattern, yPattern, zPattern);
    return withPhaseTexture(animationPhase % m_animationPhases, [&](const PhaseTexture& entry) {
        if (!entry.texture || entry.translucentPixels || frameIndex < 0 || static_cast<size_t>(frameIndex) >= entry.frames.size())
            return false;
        const FrameRect& frame = entry.frames[static_cast<size_t>(frameIndex)];
        const Rect destRect = frameDest(frame, dest, pool->getScaleFactor());
        // A frame without visible pixels has an inverted box: nothing to draw, and the frame buffer shows nothing either.
        if (!destRect.isValid() || !bounds.contains(destRect.topLeft()) || !bounds.contains(destRect.bottomRight()))
            return false;
        // Into the pool at hand: the manager would look it up again.
        pool->addTexturedRect(destRect, entry.texture, Rect::fromEdges(frame.opaqueLeft, frame.opaqueTop, frame.opaqueRight, frame.opaqueBottom), color);
        return true;
    });
}

void ThingType::drawWithFrameBuffer(const TexturePtr& texture, const Rect& dest, const Rect& src, const Color& color)
{
    // Room for the shader to draw around the frame (outlines, glows).
    const float scale = g_atlas.getCurrentPool()->getScaleFactor();
    const int side = static_cast<int>(static_cast<float>(std::max(2, m_size.width() * m_size.height()) * g_gameConfig.getSpriteSize()) * scale);
    const Point offset(static_cast<int>(static_cast<float>(side - dest.width()) * 0.5f), static_cast<int>(static_cast<float>(side - dest.height()) * 0.5f));
    g_atlas.bindFrameBuffer(Size(side, side));
    g_atlas.addTexturedRect(Rect(offset, dest.size()), texture, src, color);
    g_atlas.releaseFrameBuffer(Rect(dest.topLeft() - offset, Size(side, side)));
}

int ThingType::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    if (m_null)
        return 0;
    return withPhaseTexture(animationPhase, [&](const PhaseTexture& entry) {
        if (!entry.texture || entry.frames.empty())
            return 0;
        const int index = std::clamp(getTextureIndex(layer, xPattern, yPattern, zPattern), 0, static_cast<int>(entry.frames.size()) - 1);
        const FrameRect& frame = entry.frames[static_cast<size_t>(index)];
        return std::max(frame.frameRight - frame.frameLeft + 1 - frame.offsetX, frame.frameBottom - frame.frameTop + 1 - frame.offsetY);
    });
}

int ThingType::getExactHeight()
{
    if (m_null)
        return 0;
    if (const uint8_t cached = getCachedExactHeight(); cached != 0)
        return cached;
    const PhaseTexturePtr entry = getTexture(0);
    if (entry->frames.empty())
        return 0;
    const FrameRect& frame = entry->frames.front();
    const int height = frame.frameBottom - frame.frameTop + 1 - frame.offsetY;
    setCachedExactHeight(static_cast<uint8_t>(height));
    return height;
}

Size ThingType::getBestTextureDimension(int width, int height, int count)
{
    const int limit = g_gameConfig.getSpriteSize();
    const int w = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(1, width))));
    const int h = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(1, height))));
    const int64_t needed = int64_t{ w } * h * std::max(0, count);
    Size best(limit, limit);
    for (int i = w; i <= limit; i *= 2) {
        for (int j = h; j <= limit; j *= 2) {
            const int64_t area = int64_t{ i } * j;
            const int64_t bestArea = int64_t{ best.width() } * best.height();
            if (area >= needed && (area < bestArea || (area == bestArea && i + j < best.width() + best.height())))
                best = Size(i, j);
        }
    }
    return best;
}

size_t ThingType::getPhaseTextureCount() const
{
    const PhaseTextureTable* table = m_textures.load(std::memory_order_acquire);
    return table ? table->size() : 0;
}

int64_t ThingType::getIdleMillis() const { return g_clock.millis() - m_lastUse.load(std::memory_order_relaxed); }

void ThingType::releaseTextures()
{
    // A build in progress wins: its textures were just asked for.
    if (!tryStartLoading())
        return;
    const LoadingGuard guard{ *this };
    PhaseTextureTable& table = phaseTextures();
    for (size_t phase = 0; phase < table.size(); ++phase) {
        const PhaseTexturePtr entry = table.get(phase);
        if (entry && entry->texture)
            table.set(phase, std::make_shared<const PhaseTexture>(PhaseTexture{ nullptr, entry->frames }));
    }
}

bool ThingType::holdsTextures() const
{
    const PhaseTextureTable* table = m_textures.load(std::memory_order_acquire);
    if (!table || table->size() == 0)
        return false;
    const PhaseTexturePtr first = table->get(0);
    return first && first->texture;
}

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
    noteChange();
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
    noteChange();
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

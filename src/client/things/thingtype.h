#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/inlined_vector.h>

#include <client/base/light.h>
#include <client/things/animator.h>
#include <client/things/marketdata.h>
#include <client/things/phasetexture.h>
#include <client/things/thingattr.h>
#include <client/things/thingtypedetails.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/luaengine/luaobject.h>
#include <framework/qvml/declarations.h>

namespace brisquel::protobuf::appearances
{
    class Appearance;
    class AppearanceFlags;
}
class SpriteSheetIndex;

class DrawPool;
class FileStream;
class LightView;
class PhaseTextureTable;

// One kind of thing the map can show: an item, a creature outfit, an effect
// or a missile. A new thing type is null until a loader fills it.
class ThingType : public LuaObject
{
    // Reads the catalogue's messages into the fields.
    friend class AppearanceReader;

public:
    // Most sprite ids one thing type may have over all its frame groups.
    static constexpr uint32_t MaxSprites = 4096;
    // Most attribute codes one record may hold before its end code.
    static constexpr uint32_t MaxAttributes = 254;

    ThingType();
    ~ThingType() override;
    ThingType(const ThingType&) = delete;
    ThingType& operator=(const ThingType&) = delete;

    // Reads one record of the thing-data file; throws stdext::exception on corrupt data.
    void unserialize(uint16_t clientId, ThingCategory category, FileStream& stream);
    // Applies the overrides of a markup node (opacity, image, full-ground).
    void unserializeQvml(const QVMLNodePtr& node);
    // Fills the type from one appearance of the asset catalogue, whose sheets
    // give the frame sizes; throws stdext::exception on bad data.
    void unserializeAppearance(uint16_t id, ThingCategory category,
                               const brisquel::protobuf::appearances::Appearance& appearance,
                               const SpriteSheetIndex& sheets);
    // Adds the catalogue's flags and their values; bits are only ever added.
    void applyAppearanceFlags(const brisquel::protobuf::appearances::AppearanceFlags& flags);

    // Index into the sprite list of one cell (w, h) of a frame; with both
    // cell arguments -1 the index of the whole frame.
    int getSpriteIndex(int w, int h, int layer, int xPattern, int yPattern, int zPattern, int animationPhase) const;
    // Index of a frame inside the texture of one phase.
    int getTextureIndex(int layer, int xPattern, int yPattern, int zPattern) const;

    // Moves on whenever a thing type is made, destroyed or has its attributes,
    // size or elevation changed, so that what the map works out from a type
    // can be kept until it does. Any thread.
    static uint32_t getRevision() { return s_revision.load(std::memory_order_relaxed); }

    uint16_t getId() const { return m_id; }
    ThingCategory getCategory() const { return m_category; }
    bool isNull() const { return m_null; }
    bool hasAttribute(ThingAttr attr) const { return (m_flags & thingattr::flag(attr)) != 0; }
    uint64_t getFlags() const { return m_flags; }

    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    const Point& getDisplacement() const { return m_displacement; }
    int getDisplacementX() const { return m_displacement.x; }
    int getDisplacementY() const { return m_displacement.y; }
    uint8_t getRealSize() const { return m_realSize; }
    uint8_t getLayers() const { return m_layers; }
    uint8_t getNumPatternX() const { return m_numPatternX; }
    uint8_t getNumPatternY() const { return m_numPatternY; }
    uint8_t getNumPatternZ() const { return m_numPatternZ; }
    // The moving group's phases when the type has one, else all phases.
    // Inline: every draw of an animated thing asks it.
    uint16_t getAnimationPhases() const { return m_animator ? m_animator->getAnimationPhases() : m_animationPhases; }
    uint16_t getIdleAnimationPhases() const;
    Animator* getAnimator() const { return m_animator.get(); }
    Animator* getIdleAnimator() const { return m_idleAnimator.get(); }

    uint16_t getGroundSpeed() const { return m_groundSpeed; }
    uint16_t getMaxTextLength() const { return m_maxTextLength; }
    const Light& getLight() const { return m_light; }
    uint8_t getMinimapColor() const { return m_minimapColor; }
    uint8_t getLensHelp() const { return m_lensHelp; }
    uint8_t getElevation() const { return m_elevation; }
    uint8_t getClothSlot() const { return m_clothSlot; }
    uint16_t getClassification() const { return details().upgradeClassification; }
    uint8_t getDefaultAction() const { return m_defaultAction; }
    const std::string& getName() const { return details().name; }
    const std::string& getDescription() const { return details().description; }
    uint32_t getCyclopediaType() const { return details().cyclopediaType; }
    uint32_t getProficiencyId() const { return details().proficiencyId; }
    uint32_t getWeaponType() const { return details().weaponType; }
    uint32_t getMinimumLevel() const { return details().minimumLevel; }
    uint32_t getImbueSlots() const { return details().imbueSlots; }
    const std::vector<uint32_t>& getRestrictVocation() const { return details().restrictVocation; }
    uint32_t getSkillWheelGemQualityId() const { return details().skillWheelGemQualityId; }
    uint32_t getSkillWheelGemVocationId() const { return details().skillWheelGemVocationId; }
    const MarketData& getMarketData() const { return m_market; }
    const std::vector<NPCData>& getNpcSaleData() const { return details().npcData; }
    const std::vector<uint32_t>& getSprites() const { return m_spritesIndex; }
    int getMeanPrice() const;
    float getOpacity() const { return m_opacity; }
    const std::string& getCustomImage() const { return details().customImage; }

    void setPathable(bool pathable);
    // The catalogue fields and overrides, made on the first call.
    ThingTypeDetails& editDetails();

    bool isGround() const { return hasAttribute(ThingAttrGround); }
    bool isGroundBorder() const { return hasAttribute(ThingAttrGroundBorder); }
    bool isOnBottom() const { return hasAttribute(ThingAttrOnBottom); }
    bool isOnTop() const { return hasAttribute(ThingAttrOnTop); }
    bool isContainer() const { return hasAttribute(ThingAttrContainer); }
    bool isStackable() const { return hasAttribute(ThingAttrStackable); }
    bool isForceUse() const { return hasAttribute(ThingAttrForceUse); }
    bool isMultiUse() const { return hasAttribute(ThingAttrMultiUse); }
    bool isWritable() const { return hasAttribute(ThingAttrWritable); }
    bool isChargeable() const { return hasAttribute(ThingAttrChargeable); }
    bool isWritableOnce() const { return hasAttribute(ThingAttrWritableOnce); }
    bool isFluidContainer() const { return hasAttribute(ThingAttrFluidContainer); }
    bool isSplash() const { return hasAttribute(ThingAttrSplash); }
    bool isNotWalkable() const { return hasAttribute(ThingAttrNotWalkable); }
    bool isNotMoveable() const { return hasAttribute(ThingAttrNotMoveable); }
    bool blockProjectile() const { return hasAttribute(ThingAttrBlockProjectile); }
    bool isNotPathable() const { return hasAttribute(ThingAttrNotPathable); }
    bool isPickupable() const { return hasAttribute(ThingAttrPickupable); }
    bool isHangable() const { return hasAttribute(ThingAttrHangable); }
    bool isHookSouth() const { return hasAttribute(ThingAttrHookSouth); }
    bool isHookEast() const { return hasAttribute(ThingAttrHookEast); }
    bool isRotateable() const { return hasAttribute(ThingAttrRotateable); }
    bool hasLight() const { return hasAttribute(ThingAttrLight); }
    bool isDontHide() const { return hasAttribute(ThingAttrDontHide); }
    bool isTranslucent() const { return hasAttribute(ThingAttrTranslucent); }
    bool hasDisplacement() const { return hasAttribute(ThingAttrDisplacement); }
    bool hasElevation() const { return hasAttribute(ThingAttrElevation); }
    bool isLyingCorpse() const { return hasAttribute(ThingAttrLyingCorpse); }
    bool isAnimateAlways() const { return hasAttribute(ThingAttrAnimateAlways); }
    bool hasMiniMapColor() const { return hasAttribute(ThingAttrMinimapColor); }
    bool hasLensHelp() const { return hasAttribute(ThingAttrLensHelp); }
    bool isFullGround() const { return hasAttribute(ThingAttrFullGround); }
    bool isIgnoreLook() const { return hasAttribute(ThingAttrIgnoreLook); }
    bool isCloth() const { return hasAttribute(ThingAttrCloth); }
    bool isMarketable() const { return hasAttribute(ThingAttrMarket); }
    bool isUsable() const { return hasAttribute(ThingAttrUsable); }
    bool isWrapable() const { return hasAttribute(ThingAttrWrapable); }
    bool isUnwrapable() const { return hasAttribute(ThingAttrUnwrapable); }
    bool isTopEffect() const { return hasAttribute(ThingAttrTopEffect); }
    bool hasWearOut() const { return hasAttribute(ThingAttrWearOut); }
    bool hasClockExpire() const { return hasAttribute(ThingAttrClockExpire); }
    bool hasExpire() const { return hasAttribute(ThingAttrExpire); }
    bool hasExpireStop() const { return hasAttribute(ThingAttrExpireStop); }
    bool isPodium() const { return hasAttribute(ThingAttrPodium); }
    bool hasFloorChange() const { return hasAttribute(ThingAttrFloorChange); }
    bool isAmmo() const { return (m_flags & thingattr::flagBit(ThingFlagAmmo)) != 0; }
    bool isDualWield() const { return (m_flags & thingattr::flagBit(ThingFlagDualWield)) != 0; }
    bool hasSkillWheelGem() const { return (m_flags & thingattr::flagBit(ThingFlagSkillWheelGem)) != 0; }

    // With useRealSize: taller than a sprite of the game setup; else more than one cell high.
    bool isTall(bool useRealSize = false) const;
    bool isSingleDimension() const { return m_size.width() * m_size.height() == 1; }
    bool isSingleGround() const { return isGround() && isSingleDimension(); }
    bool isSingleGroundBorder() const { return isGroundBorder() && isSingleDimension(); }
    bool isDoubleSizeGround() const { return isGround() && m_size.width() + m_size.height() == 4; }
    bool isDoubleSizeGroundBorder() const { return isGroundBorder() && m_size.width() + m_size.height() == 4; }
    bool isOpaque() const { return getOpaque() == 1; }
    // Decided by the first texture build when no loader set it; read on any thread.
    int8_t getOpaque() const { return m_opaque.load(std::memory_order_relaxed); }
    void setOpaque(int8_t opaque) { m_opaque.store(opaque, std::memory_order_relaxed); }
    // True the first time only: a build that cannot be done is asked for
    // again with every draw, and its reason is logged once per type. Any thread.
    bool firstBuildFailure() const { return !m_buildFailureTold.exchange(true, std::memory_order_relaxed); }

    // The texture of one animation phase with its frame rectangles; a shared
    // empty entry while it is not built (the build may have started now, on
    // this thread or on a pool worker). Any thread.
    PhaseTexturePtr getTexture(int animationPhase);
    // Draws one frame at dest into the calling thread's draw pool, and adds
    // its light to the light view when the type gives light.
    void draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase,
              const Color& color = Color::white, bool drawSprites = true, LightView* lightView = nullptr);
    // Draws the frame as `draw` does when it lies inside `bounds` and each of
    // its pixels is opaque or clear, so that drawing it into a frame buffer
    // first would give the same pixels; false, having drawn nothing, otherwise.
    bool drawSolidWithin(const Rect& bounds, const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase,
                         const Color& color);
    // The larger of the frame's visible width and height, in pixels; 0 while
    // the phase texture is not ready.
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0);
    // The visible height of the first frame, cached once known; 0 while unknown.
    int getExactHeight();
    // The smallest power-of-two grid of cells that holds count frames of
    // width x height cells, capped at a sprite size of cells each way.
    static Size getBestTextureDimension(int width, int height, int count);

    // One entry per animation phase; made on the first texture request.
    size_t getPhaseTextureCount() const;
    uint8_t getCachedExactHeight() const { return m_exactHeight.load(std::memory_order_relaxed); }
    void setCachedExactHeight(uint8_t height) { m_exactHeight.store(height, std::memory_order_relaxed); }
    bool isLoading() const { return m_loading.load(); }
    bool tryStartLoading()
    {
        bool expected = false;
        return m_loading.compare_exchange_strong(expected, true);
    }
    void finishLoading() { m_loading.store(false); }
    // Milliseconds since the last texture request.
    int64_t getIdleMillis() const;
    // Lets go of every phase texture; the frame rectangles stay.
    void releaseTextures();
    // Whether the first phase holds a built texture.
    bool holdsTextures() const;

    // How a light view takes a frame's light; handed down by the layer that
    // owns the light views (none: lights are not drawn).
    using LightSourceAdder = void (*)(LightView& view, const Point& point, const Light& light, float brightness);
    static void setLightSourceAdder(LightSourceAdder adder);
    // The adder handed down; other drawing of the model adds its lights through it too.
    static LightSourceAdder getLightSourceAdder();

private:
    static void noteChange() { s_revision.fetch_add(1, std::memory_order_relaxed); }

    PhaseTextureTable& phaseTextures();
    // Builds the phase's texture when it has none; false when the build was given up.
    bool buildPhaseTexture(PhaseTextureTable& table, int phase);
    // False when the type cannot be held by a pool task.
    bool buildAllPhasesAsync();
    // Runs `use` with the phase's built entry, building it first when needed.
    template<typename Use>
    auto withPhaseTexture(int animationPhase, Use&& use);
    // Records one frame of a built phase; the rectangle drawn, none when the frame is missing.
    std::optional<Rect> drawFrame(DrawPool& pool, const PhaseTexture& entry, int frameIndex, const Point& dest, const Color& color, bool drawSprites);
    // Where a frame drawn at dest lies, at the pool's scale factor.
    Rect frameDest(const FrameRect& frame, const Point& dest, float scale) const;
    void drawWithFrameBuffer(const TexturePtr& texture, const Rect& dest, const Rect& src, const Color& color);

    const ThingTypeDetails& details() const;
    void readAttributes(FileStream& stream);
    void readAttributeValue(uint8_t attr, FileStream& stream);
    void readFrameGroups(FileStream& stream);
    void readSpriteIds(FileStream& stream, uint32_t idSize, size_t first, uint32_t count);
    using GroupSizes = absl::InlinedVector<Size, 2>;
    using GroupCounts = absl::InlinedVector<uint32_t, 2>;
    void padFrameGroups(const GroupSizes& groupSizes, const GroupCounts& groupSpriteCounts);

    ThingCategory m_category{ ThingInvalidCategory };
    bool m_null{ true };
    std::atomic<int8_t> m_opaque{ -1 };
    mutable std::atomic<bool> m_buildFailureTold{ false };
    Size m_size;
    Point m_displacement;
    AnimatorPtr m_animator;
    AnimatorPtr m_idleAnimator;
    uint8_t m_animationPhases{ 0 };
    uint8_t m_realSize{ 0 };
    uint8_t m_numPatternX{ 0 };
    uint8_t m_numPatternY{ 0 };
    uint8_t m_numPatternZ{ 0 };
    uint8_t m_layers{ 0 };
    uint8_t m_minimapColor{ 0 };
    uint8_t m_clothSlot{ 0 };
    uint8_t m_lensHelp{ 0 };
    uint8_t m_elevation{ 0 };
    uint8_t m_defaultAction{ 0 };
    uint16_t m_id{ 0 };
    uint16_t m_groundSpeed{ 0 };
    uint16_t m_maxTextLength{ 0 };
    uint64_t m_flags{ 0 };
    MarketData m_market;
    Light m_light;
    float m_opacity{ 1.0f };
    std::vector<uint32_t> m_spritesIndex;
    // Made once by the first texture request, on whichever thread asks first.
    std::atomic<PhaseTextureTable*> m_textures{ nullptr };
    std::atomic<bool> m_loading{ false };
    std::atomic<uint8_t> m_exactHeight{ 0 };
    // When a draw used the textures last.
    std::atomic<int64_t> m_lastUse;
    std::unique_ptr<ThingTypeDetails> m_details;

    inline static std::atomic<uint32_t> s_revision{ 0 };
};

using ThingTypePtr = std::shared_ptr<ThingType>;
using ThingTypeList = std::vector<ThingTypePtr>;

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <client/base/light.h>
#include <client/base/position.h>
#include <client/things/marketdata.h>
#include <client/things/thingtype.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/graphics/paintershaderprogram.h>

#include "attachableobject.h"
#include "declarations.h"

// What can stand on a tile or sit in a container slot: items, creatures,
// effects and missiles. It answers the thing-type questions for its kind's
// type (false, 0 or empty without one) and finds its tile and container.
class Thing : public AttachableObject
{
public:
    // x 65535 marks a position off the map; y then holds the container id
    // with this bit set for a slot of an open container.
    static constexpr int32_t ContainerSlotFlag = 64;

    Thing();
    ~Thing() override;

    LuaObjectPtr asLuaObject() override { return shared_from_this(); }
    bool isTile() const override { return false; }
    bool isThing() const override { return true; }

    // Draws nothing when canDraw refuses; a light view collects the lights.
    virtual void draw(const Point& dest, bool drawThings = true, LightView* lightView = nullptr);
    virtual void drawLight(const Point& dest, LightView* lightView);
    // Draws the thing when all it draws is one picture inside `bounds` whose
    // pixels are each opaque or clear: a frame buffer of `bounds` released
    // 1:1 would give the same pixels. It is placed at `origin` plus its own
    // displacement, as its frame would place it. False, having drawn nothing, otherwise.
    virtual bool drawSolidWithin(const Rect& /*bounds*/, const Point& /*origin*/) { return false; }

    virtual void setId(uint32_t id);
    // Calls onPositionChange when x, y or z differ.
    virtual void setPosition(const Position& position);
    // The client id; a creature answers its creature id.
    virtual uint32_t getId() const { return m_clientId; }
    virtual Position getPosition() const { return m_position; }

    virtual bool isItem() const { return false; }
    virtual bool isEffect() const { return false; }
    virtual bool isMissile() const { return false; }
    virtual bool isCreature() const { return false; }
    virtual bool isNpc() const { return false; }
    virtual bool isMonster() const { return false; }
    virtual bool isPlayer() const { return false; }
    virtual bool isLocalPlayer() const { return false; }

    virtual Point getDisplacement() const;
    virtual int getDisplacementX() const;
    virtual int getDisplacementY() const;
    virtual int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0);
    virtual Light getLight() const;
    virtual bool hasLight() const;
    virtual bool isContainer() const;

    virtual void onPositionChange(const Position& newPos, const Position& oldPos);
    virtual void onAppear() {}
    virtual void onDisappear() {}

    // The kind's thing type, or none.
    virtual ThingType* getThingType() const = 0;

    uint16_t getClientId() const { return m_clientId; }
    // The slot for an item off the map, else the tile's index (-1, logged, when it has none).
    int getStackPos();
    // The tile keeps it: the thing's index in its list, -1 once removed.
    void setStackPos(int8_t stackPos) { m_stackPos = stackPos; }
    // The tile keeps it too: the thing's stack priority (getStackPriority)
    // as the tile last worked it out, so that placing another thing asks no
    // type of the things already there.
    void setTilePriority(uint8_t priority) { m_tilePriority = priority; }
    uint8_t getTilePriority() const { return m_tilePriority; }
    int getStackPriority();
    TilePtr getTile();
    ContainerPtr getParentContainer();

    uint8_t getNumPatternX() const { return typeValue(&ThingType::getNumPatternX); }
    uint8_t getPatternX() const { return m_patternX; }
    uint8_t getPatternY() const { return m_patternY; }
    uint8_t getPatternZ() const { return m_patternZ; }

    // True with a type, the drawable flag, a client id, and both the colour's
    // and the type's opacity above 0.003.
    bool canDraw(const Color& color = Color::white) const;
    // The same with the thing's type already looked up.
    bool canDraw(const ThingType& type, const Color& color) const
    {
        return m_drawable && m_clientId > 0 && color.a() > 0.003f && type.getOpacity() > 0.003f;
    }
    bool isDrawable() const { return m_drawable; }
    void setDrawable(bool drawable) { m_drawable = drawable; }
    bool canAnimate() const { return m_animate; }
    void setAnimate(bool animate) { m_animate = animate; }

    // An empty or unknown name leaves the thing without a shader.
    void setShader(const std::string& name);
    PainterShaderProgramPtr getShader() const;
    bool hasShader() const { return m_shaderId > 0; }
    uint8_t getShaderId() const { return m_shaderId; }

    // White unmarks; the getters pulse the alpha once a second.
    void setMarked(const Color& color);
    bool isMarked() const { return m_marks && m_marks->marked.rgba() != Color::white.rgba(); }
    const Color& getMarkedColor();
    void setHighlight(const Color& color);
    bool isHighlighted() const { return m_marks && m_marks->highlight.rgba() != Color::white.rgba(); }
    const Color& getHighlightColor();

    // Grows from 0 to the scale over the duration, then stays.
    void setScaleFactor(float scale, uint16_t duration);
    float getScaleFactor() const;

    MarketData getMarketData() const;
    std::vector<NPCData> getNpcSaleData() const;
    int getMeanPrice() const { return typeValue(&ThingType::getMeanPrice); }

    bool isGround() const { return !isCreature() && typeHas(&ThingType::isGround); }
    bool isGroundBorder() const { return !isCreature() && typeHas(&ThingType::isGroundBorder); }
    bool isOnBottom() const { return !isCreature() && typeHas(&ThingType::isOnBottom); }
    bool isOnTop() const { return !isCreature() && typeHas(&ThingType::isOnTop); }
    bool isStackable() const { return typeHas(&ThingType::isStackable); }
    bool isForceUse() const { return typeHas(&ThingType::isForceUse); }
    bool isMultiUse() const { return typeHas(&ThingType::isMultiUse); }
    bool isRotateable() const { return typeHas(&ThingType::isRotateable); }
    bool isNotMoveable() const { return typeHas(&ThingType::isNotMoveable); }
    bool isMoveable() const { return !isNotMoveable(); }
    bool isPickupable() const { return typeHas(&ThingType::isPickupable); }
    bool isIgnoreLook() const { return typeHas(&ThingType::isIgnoreLook); }
    bool isHookSouth() const { return typeHas(&ThingType::isHookSouth); }
    bool isHookEast() const { return typeHas(&ThingType::isHookEast); }
    bool isTranslucent() const { return typeHas(&ThingType::isTranslucent); }
    bool isFullGround() const { return typeHas(&ThingType::isFullGround); }
    bool isMarketable() const { return typeHas(&ThingType::isMarketable); }
    bool isUsable() const { return typeHas(&ThingType::isUsable); }
    bool isWrapable() const { return typeHas(&ThingType::isWrapable); }
    bool isUnwrapable() const { return typeHas(&ThingType::isUnwrapable); }
    bool isTopEffect() const { return typeHas(&ThingType::isTopEffect); }
    bool isLyingCorpse() const { return typeHas(&ThingType::isLyingCorpse); }
    bool isFluidContainer() const { return typeHas(&ThingType::isFluidContainer); }
    bool isSplash() const { return typeHas(&ThingType::isSplash); }
    bool isHangable() const { return typeHas(&ThingType::isHangable); }
    bool isWritable() const { return typeHas(&ThingType::isWritable); }
    bool isWritableOnce() const { return typeHas(&ThingType::isWritableOnce); }
    bool isChargeable() const { return typeHas(&ThingType::isChargeable); }
    bool isNotWalkable() const { return typeHas(&ThingType::isNotWalkable); }
    bool isNotPathable() const { return typeHas(&ThingType::isNotPathable); }
    bool isDontHide() const { return typeHas(&ThingType::isDontHide); }
    bool isAnimateAlways() const { return typeHas(&ThingType::isAnimateAlways); }
    bool isCloth() const { return typeHas(&ThingType::isCloth); }
    bool isPodium() const { return typeHas(&ThingType::isPodium); }
    bool isAmmo() const { return typeHas(&ThingType::isAmmo); }
    bool isDualWield() const { return typeHas(&ThingType::isDualWield); }
    bool blockProjectile() const { return typeHas(&ThingType::blockProjectile); }
    bool hasDisplacement() const { return typeHas(&ThingType::hasDisplacement); }
    bool hasElevation() const { return typeHas(&ThingType::hasElevation); }
    bool hasFloorChange() const { return typeHas(&ThingType::hasFloorChange); }
    bool hasMiniMapColor() const { return typeHas(&ThingType::hasMiniMapColor); }
    bool hasLensHelp() const { return typeHas(&ThingType::hasLensHelp); }
    bool hasWearOut() const { return typeHas(&ThingType::hasWearOut); }
    bool hasWearout() const { return hasWearOut(); }
    bool hasClockExpire() const { return typeHas(&ThingType::hasClockExpire); }
    bool hasExpire() const { return typeHas(&ThingType::hasExpire); }
    bool hasExpireStop() const { return typeHas(&ThingType::hasExpireStop); }

    uint8_t getDefaultAction() const { return typeValue(&ThingType::getDefaultAction); }
    uint16_t getClassification() const { return typeValue(&ThingType::getClassification); }
    uint32_t getCyclopediaType() const { return typeValue(&ThingType::getCyclopediaType); }
    uint32_t getProficiencyId() const { return typeValue(&ThingType::getProficiencyId); }
    // (-1, -1) without a type.
    Size getSize() const;
    int getWidth() const { return typeValue(&ThingType::getWidth); }
    int getHeight() const { return typeValue(&ThingType::getHeight); }
    uint8_t getRealSize() const { return typeValue(&ThingType::getRealSize); }
    uint8_t getLayers() const { return typeValue(&ThingType::getLayers); }
    uint8_t getNumPatternY() const { return typeValue(&ThingType::getNumPatternY); }
    uint8_t getNumPatternZ() const { return typeValue(&ThingType::getNumPatternZ); }
    uint16_t getAnimationPhases() const { return typeValue(&ThingType::getAnimationPhases); }
    uint16_t getGroundSpeed() const { return typeValue(&ThingType::getGroundSpeed); }
    uint16_t getMaxTextLength() const { return typeValue(&ThingType::getMaxTextLength); }
    uint8_t getMinimapColor() const { return typeValue(&ThingType::getMinimapColor); }
    uint8_t getLensHelp() const { return typeValue(&ThingType::getLensHelp); }
    uint8_t getElevation() const { return typeValue(&ThingType::getElevation); }
    uint8_t getClothSlot() const { return typeValue(&ThingType::getClothSlot); }
    uint32_t getWeaponType() const { return typeValue(&ThingType::getWeaponType); }
    uint32_t getMinimumLevel() const { return typeValue(&ThingType::getMinimumLevel); }
    uint32_t getImbueSlots() const { return typeValue(&ThingType::getImbueSlots); }
    std::vector<uint32_t> getRestrictVocation() const;

    bool isAnimated() const { return getAnimationPhases() > 1; }
    bool isCommon() const { return !isGround() && !isGroundBorder() && !isOnTop() && !isCreature() && !isOnBottom(); }
    bool isSingleDimension() const;
    bool isSingleGround() const { return !isCreature() && isGround() && isSingleDimension(); }
    bool isSingleGroundBorder() const { return !isCreature() && isGroundBorder() && isSingleDimension(); }
    bool isLargeGround() const { return !isCreature() && isGround() && getWidth() + getHeight() == 4; }
    bool isLargeGroundBorder() const { return !isCreature() && isGroundBorder() && getWidth() + getHeight() == 4; }
    // With useRealSize: taller than a sprite of the game setup; else more than one cell high.
    bool isTall(bool useRealSize = false) const;

protected:
    // The type's answer, or false without a type.
    bool typeHas(bool (ThingType::*question)() const) const
    {
        const ThingType* type = getThingType();
        return type && (type->*question)();
    }
    // The type's value, or the type's zero without a type.
    template<typename R>
    R typeValue(R (ThingType::*question)() const) const
    {
        const ThingType* type = getThingType();
        return type ? (type->*question)() : R{};
    }
    // Copies every field of the source, the attachments as a record of the clone's own.
    void copyThingFrom(const Thing& source);

    // What every draw reads comes first, beside the attachments.
    uint16_t m_clientId{ 0 };
    int8_t m_stackPos{ -1 };
    uint8_t m_tilePriority{ 5 };
    // The pattern selections the kind passes to its type when drawing.
    uint8_t m_patternX{ 0 };
    uint8_t m_patternY{ 0 };
    uint8_t m_patternZ{ 0 };
    uint8_t m_shaderId{ 0 };
    bool m_drawable{ true };
    bool m_animate{ true };
    // The mark and the highlight, made on the first that is not white: few
    // things ever carry one, and every draw asks.
    struct Marks
    {
        Color marked{ Color::white };
        Color highlight{ Color::white };
    };
    std::unique_ptr<Marks> m_marks;
    // Sets one of the two; white on a thing without marks makes none.
    void setMark(Color Marks::*mark, const Color& color);
    // The clock when the scale was set: read only while a scale is set, so
    // that making a thing reads no clock.
    int64_t m_scaleStart{ 0 };
    uint16_t m_scaleDuration{ 0 };
    uint16_t m_scalePercent{ 100 };
    Position m_position;
};

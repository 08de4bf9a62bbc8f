#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <client/base/light.h>
#include <client/base/outfit.h>
#include <client/base/position.h>
#include <client/things/thingattr.h>
#include <framework/core/point.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/graphics/drawpooltype.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/texture.h>
#include <framework/luaengine/luaobject.h>

#include "attachableobject.h"
#include "declarations.h"

class DrawPool;
class ThingType;

// A decoration an attachable object carries: the animation of a thing type
// or an image, drawn at the owner's point with offsets per direction, its own
// speed, opacity, light and loop count, optional motions, a slide and child
// effects. Scripts register templates in g_attachedEffects and attach clones.
class AttachedEffect : public LuaObject
{
public:
    // A bounce, pulse or fade: a triangle wave from minimum up by height and
    // back, one step every speed / 100 milliseconds.
    struct Motion
    {
        uint8_t minimum{ 0 };
        uint8_t height{ 0 };
        uint16_t speed{ 0 };
        Timer timer;

        bool isActive() const { return height > 0 && speed > 0; }
        // In pixels of a pool of that scale; 0 when the wave has no period.
        int value(float scaleFactor) const;
    };

    struct DirectionEntry
    {
        bool onTop{ false };
        Point offset;
    };

    static constexpr int DirectionCount = 8;
    // Most effects one effect may hold, itself and shared children counted
    // every time they appear; also the most that one draw walks.
    static constexpr int MaxNested = 64;

    // Nil, after an error, for an unknown thing type.
    static AttachedEffectPtr create(uint16_t thingId, ThingCategory category);
    ~AttachedEffect() override;

    // A copy of its own: its own field table holding the source's fields,
    // the same child effects, its timers restarted and its image loaded afresh.
    AttachedEffectPtr clone();

    // Returns at once for a transforming effect, or when the pass (on top or
    // under) is not this effect's.
    void draw(const Point& dest, bool onTop, LightView* lightView, bool drawThing = true);
    // Whether draw returns at once in that pass; the owner's walk asks
    // first, so that the pass that is not the effect's costs no call.
    bool drawsNothingIn(bool onTop) const { return m_transform || ((m_thingId != 0 || m_hasImage) && m_facing.onTop != onTop); }
    void drawLight(const Point& dest, LightView* lightView);
    uint16_t getCurrentAnimationPhase();
    ThingType* getThingType() const;

    uint16_t getId() const { return m_id; }
    void setId(uint16_t id) { m_id = id; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    float getSpeed() const { return m_speed / 100.0f; }
    // Factors above 2.55 are held at 2.55.
    void setSpeed(float speed);
    float getOpacity() const { return m_opacity / 100.0f; }
    void setOpacity(float opacity);
    uint16_t getDuration() const { return m_duration; }
    void setDuration(uint16_t duration) { m_duration = duration; }
    int8_t getLoop() const { return m_loop; }
    void setLoop(int8_t loop) { m_loop = loop; }

    void setOnTop(bool onTop);
    // Directions above 7 are refused.
    void setOnTopByDir(uint8_t direction, bool onTop);
    void setOffset(int16_t x, int16_t y);
    void setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop = false);
    const DirectionEntry& getDirectionEntry(uint8_t direction) const { return m_directions[direction < DirectionCount ? direction : DirectionCount - 1]; }
    uint8_t getDirection() const { return m_direction; }
    void setDirection(uint8_t direction)
    {
        // A creature sets it at every turn and step: the same one changes nothing.
        if (direction == m_direction)
            return;
        m_direction = direction < DirectionCount ? direction : DirectionCount - 1;
        m_facing = m_directions[m_direction];
    }

    bool isHidingOwner() const { return m_hideOwner; }
    void setHideOwner(bool hide) { m_hideOwner = hide; }
    bool isTransform() const { return m_transform; }
    void setTransform(bool transform) { m_transform = transform; }
    bool isDisabledWalkAnimation() const { return m_disableWalkAnimation; }
    void setDisableWalkAnimation(bool disable) { m_disableWalkAnimation = disable; }
    bool isPermanent() const { return m_permanent; }
    void setPermanent(bool permanent) { m_permanent = permanent; }
    bool isFollowingOwner() const { return m_followOwner; }
    void setFollowOwner(bool follow) { m_followOwner = follow; }
    bool canDrawOnUI() const { return m_canDrawOnUI; }
    void setCanDrawOnUI(bool canDraw) { m_canDrawOnUI = canDraw; }
    bool isSmooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }

    const Size& getSize() const { return m_size; }
    void setSize(const Size& size) { m_size = size; }
    const Light& getLight() const { return m_light; }
    void setLight(const Light& light)
    {
        m_light = light;
        updatePlain();
    }
    DrawOrder getDrawOrder() const { return m_drawOrder; }
    void setDrawOrder(DrawOrder order) { m_drawOrder = order; }
    const Outfit& getSavedOutfit() const { return m_savedOutfit; }
    void setSavedOutfit(const Outfit& outfit) { m_savedOutfit = outfit; }

    uint16_t getThingId() const { return m_thingId; }
    void setThingId(uint16_t id) { m_thingId = id; }
    ThingCategory getThingCategory() const { return m_thingCategory; }
    void setThingCategory(ThingCategory category) { m_thingCategory = category; }
    const std::string& getTexturePath() const { return m_texturePath; }
    void setTexturePath(const std::string& path) { m_texturePath = path; }
    const TexturePtr& getTexture() const { return m_texture; }

    void setShader(const std::string& name);
    const PainterShaderProgramPtr& getShader() const { return m_shader; }

    void setBounce(uint8_t minimum, uint8_t height, uint16_t speed) { setMotion(m_bounce, minimum, height, speed); }
    void setPulse(uint8_t minimum, uint8_t height, uint16_t speed) { setMotion(m_pulse, minimum, height, speed); }
    void setFade(uint8_t minimum, uint8_t height, uint16_t speed) { setMotion(m_fade, minimum, height, speed); }
    const Motion& getBounce() const { return m_bounce; }
    const Motion& getPulse() const { return m_pulse; }
    const Motion& getFade() const { return m_fade; }

    // A nil effect, one that would hold itself through its children, or one
    // that would make the tree hold more than MaxNested effects is refused.
    void attachEffect(const AttachedEffectPtr& effect);
    const std::vector<AttachedEffectPtr>& getEffects() const { return m_effects; }
    // Whether the effect is this one or one of its children, at any depth.
    bool contains(const AttachedEffect* effect) const;

    // Slides from one position to the other over the duration; the floor is ignored.
    void move(const Position& from, const Position& to);
    const Point& getMoveOffset() const { return m_moveOffset; }

    // The caller may restart it.
    Timer& getAnimationTimer() { return m_animationTimer; }

private:
    void setMotion(Motion& motion, uint8_t minimum, uint8_t height, uint16_t speed);
    // After any change of what m_plain sums up.
    void updatePlain();
    uint16_t getCurrentAnimationPhase(const ThingType* type);
    // The budget counts the effects a draw may still visit.
    void draw(const Point& dest, bool onTop, LightView* lightView, bool drawThing, int& budget);
    // The draw of an effect that is not plain: its settings on the pool, its image or thing, its children.
    [[gnu::noinline]] void drawDecorated(DrawPool* pool, ThingType* type, uint16_t phase, const Point& dest, bool onTop, LightView* lightView,
                                         bool drawThing, int& budget);
    void drawLight(const Point& dest, LightView* lightView, int& budget);
    // The effects of the tree, at most limit.
    int countNested(int limit) const;
    // Counts a loop each time the phase wraps to 0; false once the loops have run out.
    bool countLoop(uint16_t phase);
    void drawImage(const Point& point, float scaleFactor);

    // What every draw reads comes first, together: where effects are many,
    // a draw costs few memory accesses. (Aligning it to a cache line of its
    // own was tried: the aligned allocations spread the effects out, and
    // drawing many of them was slower.)
    bool m_transform{ false };
    bool m_canDrawOnUI{ true };
    bool m_followOwner{ false };
    // Only the thing's own picture: no image, shader, translucency, motion,
    // light or children, so a draw sets nothing on the pool and reads none of them.
    bool m_plain{ true };
    uint8_t m_direction{ 0 };
    int8_t m_loop{ -1 };
    uint8_t m_lastPhase{ 0 };
    uint8_t m_speed{ 100 };
    uint8_t m_opacity{ 100 };
    DrawOrder m_drawOrder{ DrawOrder::THIRD };
    ThingCategory m_thingCategory{ ThingInvalidCategory };
    uint16_t m_thingId{ 0 };
    uint16_t m_duration{ 0 };
    // Whether m_texture is set, so that a draw reads no more than these lines.
    bool m_hasImage{ false };
    // The entry of m_direction, kept beside the flags.
    DirectionEntry m_facing;
    Timer m_animationTimer;

    TexturePtr m_texture;
    uint32_t m_frame{ 0 };
    Light m_light;
    Point m_moveOffset;
    PainterShaderProgramPtr m_shader;
    std::array<DirectionEntry, DirectionCount> m_directions{};
    Motion m_bounce;
    Motion m_pulse;
    Motion m_fade;
    Size m_size{ -1, -1 };
    std::vector<AttachedEffectPtr> m_effects;

    uint16_t m_id{ 0 };
    bool m_hideOwner{ false };
    bool m_disableWalkAnimation{ false };
    bool m_permanent{ false };
    bool m_smooth{ true };
    Outfit m_savedOutfit;
    std::string m_texturePath;
    std::string m_name;
};

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <client/base/creaturetype.h>
#include <client/base/direction.h>
#include <client/base/light.h>
#include <client/base/outfit.h>
#include <client/base/position.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/timer.h>
#include <framework/graphics/cachedtext.h>
#include <framework/graphics/texture.h>
#include <framework/ui/uideclarations.h>

#include "declarations.h"
#include "informationbar.h"
#include "stepduration.h"
#include "thing.h"

class DrawPool;
class Event;
class ScheduledEvent;
struct CreatureIcons;
struct MapPositionInfo;

// Every living thing on the map. The protocol fills it through the setters,
// each of which raises the creature's Lua event on a change; the map shows
// it with onAppear and takes it away with onDisappear; it walks one tile at a
// time on dispatcher events and draws itself, its paperdolls and its
// information (name, bars, marks). The definitions are split by concern:
// creature.cpp (state, events, paperdolls, appearing), creaturebody.cpp,
// creatureinformation.cpp and creaturewalk.cpp.
class Creature : public Thing
{
public:
    // Bits of the map view's flags for drawInformation.
    enum InformationFlags : uint32_t
    {
        DrawBars = 4,
        DrawNames = 8,
        DrawManaBar = 16,
        DrawHarmony = 32,
    };

    struct IconTexture
    {
        TexturePtr texture;
        Rect clip;
        uint16_t count = 0;
    };
    struct Icon
    {
        uint8_t first = 0;
        uint8_t second = 0;
        uint16_t count = 0;
    };

    Creature();
    ~Creature() override;

    // The attached effects' hold on the walk animation and the outfit.
    void onAttachEffectStart(const AttachedEffectPtr& effect) override;
    void onAttachEffectDispatched(const AttachedEffectPtr& effect) override;
    void onDetachEffectStart(const AttachedEffectPtr& effect) override;

    // The body drawn: outfit, mount, addons, light.
    void draw(const Point& dest, bool drawThings = true, LightView* lightView = nullptr) final;
    void drawLight(const Point& dest, LightView* lightView) override;
    void internalDraw(Point dest, const Color& color);
    void drawOutfit(const Rect& destRect, uint8_t size, bool crop);

    void setId(uint32_t id) override { m_id = id; }
    uint32_t getId() const override { return m_id; }
    bool isCreature() const override { return true; }

    Point getDisplacement() const override;
    int getDisplacementX() const override;
    int getDisplacementY() const override;
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0) override;
    Light getLight() const override;
    bool hasLight() const override;
    bool isContainer() const override { return false; }
    ThingType* getThingType() const final;
    ThingType* getMountThingType() const;

    // Appearing on and leaving the map.
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    void onAppear() override;
    void onDisappear() override;

    // Walking.
    virtual void walk(const Position& oldPos, const Position& newPos);
    virtual void stopWalk();
    virtual void terminateWalk();
    virtual void onWalking() {}
    void turn(Bsq::Direction direction);
    void jump(int height, int duration);
    void setStaticWalking(uint16_t speed);
    void setDisableWalkAnimation(bool disable);
    bool isDisabledWalkAnimation() const { return m_disableWalkAnimation > 0; }
    uint16_t getStepDuration(bool ignoreDiagonal = false, Bsq::Direction direction = Bsq::InvalidDirection);
    float getStepProgress() { return getStepDuration() == 0 ? 1.0f : static_cast<float>(getWalkTicksElapsed()) / getStepDuration(); }
    int64_t getWalkTicksElapsed() const { return m_walkTimer.ticksElapsed(); }
    float getStepTicksLeft();
    bool isWalking() const { return m_walking; }
    const Point& getWalkOffset() const { return m_walkOffset; }
    uint8_t getWalkedPixels() const { return m_walkedPixels; }
    const TilePtr& getWalkingTile() const { return m_walkingTile; }
    uint8_t getWalkAnimationPhase() const { return m_walkAnimationPhase; }
    uint16_t getCurrentAnimationPhase(bool mount = false);
    int getDrawElevation();
    Point getDrawOffset();
    const PointF& getJumpOffset() const { return m_jumpOffset; }
    const Position& getLastStepFromPosition() const { return m_lastStepFromPosition; }
    const Position& getLastStepToPosition() const { return m_lastStepToPosition; }
    Bsq::Direction getLastStepDirection() const { return m_lastStepDirection; }
    bool isCameraFollowing() const { return m_cameraFollowing; }
    void setCameraFollowing(bool following) { m_cameraFollowing = following; }

    // Setters of the protocol and the game: each raises its event on a change.
    void setHealthPercent(uint8_t percent);
    void setSpeed(uint16_t speed);
    void setBaseSpeed(uint16_t baseSpeed);
    void setType(uint8_t type);
    void setIcon(uint8_t icon);
    void setSkull(uint8_t skull);
    void setShield(uint8_t shield);
    void setEmblem(uint8_t emblem);
    void setName(const std::string& name);
    void setOutfit(const Outfit& outfit, bool fireEvent = true);
    void setCovered(bool covered);
    void setIcons(const std::vector<Icon>& icons);
    // Ignores the invalid direction.
    void setDirection(Bsq::Direction direction);

    // The rest of the state, set without an event.
    void setManaPercent(uint8_t percent) { m_manaPercent = percent; }
    void setLight(const Light& light) { m_light = light; }
    void setMasterId(uint32_t id) { m_masterId = id; }
    void setPassable(bool passable) { m_passable = passable; }
    bool isPassable() const { return m_passable; }
    void allowAppearWalk() { m_allowAppearWalk = true; }
    void setTyping(bool typing) { m_state.typing = typing; }
    bool getTyping() const { return m_state.typing; }
    // Tells the server of the typing flag, through the game's guard.
    void sendTyping();
    void setVocation(uint8_t vocation) { m_vocation = vocation; }
    uint8_t getVocation() const { return m_vocation; }
    bool canShoot(int distance);

    // How the body shows: the squares around its tile, shaders, colour masks, bounce.
    void addTimedSquare(uint8_t color);
    void removeTimedSquare() { m_showTimedSquare = false; }
    void showStaticSquare(const Color& color);
    void hideStaticSquare() { m_showStaticSquare = false; }
    void setMountShader(const std::string& name);
    void setDrawOutfitColor(bool draw) { m_drawOutfitColor = draw; }
    void setBounce(uint8_t minHeight, uint8_t height, uint16_t speed);

    // The information drawn (name, bars, marks) and how it shows: the name's
    // shader, the marks' pictures, the widget drawn in their place.
    void drawInformation(const MapPositionInfo& info, const Point& dest, uint32_t flags);
    void setNameShader(const std::string& name);
    const std::string& getNameShader() const { return m_nameShader; }
    void setWidgetInformation(const UIWidgetPtr& widget);
    const UIWidgetPtr& getWidgetInformation() const { return m_widgetInformation; }
    void setSkullTexture(const std::string& path);
    void setShieldTexture(const std::string& path, bool blink);
    void setEmblemTexture(const std::string& path);
    void setTypeTexture(const std::string& path);
    void setIconTexture(const std::string& path);
    void setIconsTexture(const std::string& path, const Rect& clip, uint16_t count);
    void setTypingIconTexture(const std::string& path);
    void updateShield();

    // Paperdolls, kept in the order of their priority.
    void attachPaperdoll(const PaperdollPtr& paperdoll);
    bool detachPaperdollById(uint16_t id);
    bool detachPaperdollBySlot(uint8_t priority);
    void clearPaperdolls();
    PaperdollPtr getPaperdollById(uint16_t id) const;
    bool hasPaperdoll(uint16_t id) const { return getPaperdollById(id) != nullptr; }
    const std::vector<PaperdollPtr>& getPaperdolls() const { return m_paperdolls; }

    // The text under the creature; made on first use.
    void setText(const std::string& text, const Color& color);
    std::string getText() const;
    void clearText() { setText({}, Color::white); }
    const StaticTextPtr& getStaticText() const { return m_text; }

    void onDeath() { callLuaField("onDeath"); }
    void onCreate() { callLuaField("onCreate"); }

    uint32_t getMasterId() const { return m_masterId; }
    const std::string& getName() const { return m_name.getText(); }
    uint8_t getHealthPercent() const { return m_state.healthPercent; }
    uint8_t getManaPercent() const { return m_manaPercent; }
    uint16_t getSpeed() const { return m_speed; }
    uint16_t getBaseSpeed() const { return m_baseSpeed; }
    uint16_t getCalculatedStepSpeed() const { return m_calculatedStepSpeed; }
    uint8_t getSkull() const { return m_state.skull; }
    uint8_t getShield() const { return m_state.shield; }
    uint8_t getEmblem() const { return m_state.emblem; }
    uint8_t getType() const { return m_state.type; }
    uint8_t getIcon() const { return m_state.icon; }
    std::vector<Icon> getIcons() const;
    const Outfit& getOutfit() const { return m_outfit; }
    Bsq::Direction getDirection() const { return m_direction; }
    const Light& getOwnLight() const { return m_light; }
    const Color& getInformationColor() const { return m_informationColor; }
    bool isTimedSquareVisible() const { return m_showTimedSquare; }
    const Color& getTimedSquareColor() const { return m_timedSquareColor; }
    bool isStaticSquareVisible() const { return m_showStaticSquare; }
    const Color& getStaticSquareColor() const { return m_staticSquareColor; }
    bool isShieldTextureShown() const { return m_showShieldTexture; }
    uint8_t getMountShaderId() const { return m_mountShaderId; }
    bool isInvisible() const { return m_outfit.isEffect() && m_outfit.getAuxId() == Bsq::InvisibleEffectLook; }
    bool isDead() const { return m_state.healthPercent == 0; }
    bool isFullHealth() const { return m_state.healthPercent == 100; }
    bool isRemoved() const { return m_removed; }
    bool canBeSeen() const { return !isInvisible() || isPlayer(); }
    bool isCovered() const { return m_state.covered; }
    const Position& getOldPosition() const { return m_oldPosition; }

protected:
    // The walk's steps, in creaturewalk.cpp.
    void nextWalkUpdate();
    void updateWalk();
    void updateWalkOffset(uint8_t totalPixelsWalked);
    void updateWalkingTile();
    void updateWalkAnimation();
    void updateJump();

    // The body's draw, in creaturebody.cpp.
    // The draw path looks its type and pool up once and hands them down.
    void internalDraw(DrawPool& pool, Point dest, const Color& color, ThingType* type);
    void drawBody(DrawPool& pool, Point dest, const Color& color, bool overridden, ThingType* type);
    // getThingType's look-up, inline in the draw.
    ThingType* lookType() const;
    // The timed and static squares around the tile, seldom shown.
    [[gnu::noinline]] void drawSquares(const Point& dest, const Point& displacement, float scale);
    uint16_t animationPhaseOf(ThingType* type);
    Point displacementOf(const ThingType* type) const;
    // `shader` is the creature's own, none under a colour override.
    void drawOutfitLayers(DrawPool& pool, const Point& dest, ThingType* type, uint16_t phase, const Color& color, bool overridden,
                          const PainterShaderProgramPtr& shader, bool frameBuffer);

    // The information's place and parts, in creatureinformation.cpp.
    // (getDisplacementX(), getDisplacementY()) with one look-up of each type.
    Point informationDisplacement() const;
    // Where the bar and the name hang from this frame, in the view's pixels.
    Point informationAnchor(const MapPositionInfo& info, const Point& dest);
    // The fill's pixels: 29 at 100 %, rounded down.
    int informationFill() const { return static_cast<int>(std::min<unsigned>(m_state.healthPercent, 100) * 29 / 100); }
    const Color& informationFillColor() const;
    // Whether the name's font is filtered: the bar's picture follows it.
    bool informationSmooth() const;
    // The text under the creature, the marks and the icons beside the bar.
    bool mayHaveInformationMarks() const;
    void drawInformationMarks(const Rect& bar, const Rect& name, const Point& anchor, const Size& nameSize, bool names);

private:
    // The creature's own bytes that the bar's fill and colour and the marks follow.
    struct InformationState
    {
        uint8_t type{ Bsq::CreatureTypeNone };
        uint8_t healthPercent{ 101 };
        uint8_t skull{ 0 };
        uint8_t icon{ 0 };
        uint8_t shield{ 0 };
        uint8_t emblem{ 0 };
        bool covered{ false };
        bool typing{ false };
        // A skull, shield, emblem, icon, typing or type to draw beside the bar.
        bool hasMarks() const { return (skull | shield | emblem | icon | static_cast<uint8_t>(typing)) != 0 || type != Bsq::CreatureTypeNone; }
    };

    void scheduleWalkFinish();
    void cancelWalkUpdate();
    CreatureIcons& icons();
    void setInformationColorByHealth();

    // What every frame's draw of the body and the information reads, together:
    // with these members in the groups below by meaning, the creature draw
    // benchmark (CreatureDrawWithInformation) runs 4 to 5 % slower (317 us
    // against 304 us a frame of 1,000 creatures: medians of 16 samples, the
    // two orders measured in turn in one run).
    Point m_walkOffset;
    PointF m_jumpOffset;
    std::vector<PaperdollPtr> m_paperdolls;
    InformationState m_state;
    bool m_showShieldTexture{ true };
    uint8_t m_bounceHeight{ 0 };
    bool m_showTimedSquare{ false };
    bool m_showStaticSquare{ false };
    bool m_drawOutfitColor{ true };
    uint8_t m_walkAnimationPhase{ 0 };
    uint8_t m_disableWalkAnimation{ 0 };
    uint16_t m_bounceSpeed{ 0 };
    uint8_t m_bounceMinHeight{ 0 };
    Color m_informationColor{ Color::white };
    Outfit m_outfit;
    std::unique_ptr<CreatureIcons> m_icons;
    StaticTextPtr m_text;
    CachedText m_name;
    InformationBar m_healthBar;
    std::string m_nameShader;

    // The walk: the step under way, the last step, the jump.
    bool m_walking{ false };
    Bsq::Direction m_direction{ Bsq::South };
    TilePtr m_walkingTile;
    Timer m_walkTimer;
    // A scheduled event, or the next poll's while a map view follows the creature.
    std::shared_ptr<Event> m_walkUpdateEvent;
    std::shared_ptr<ScheduledEvent> m_walkFinishEvent;
    std::shared_ptr<ScheduledEvent> m_staticWalkEvent;
    std::shared_ptr<ScheduledEvent> m_jumpEvent;
    StepDuration m_stepDuration;
    Position m_lastStepToPosition;
    Position m_lastStepFromPosition;
    Timer m_walkAnimationTimer;
    Timer m_jumpTimer;
    float m_jumpHeight{ 0 };
    float m_jumpDuration{ 0 };
    uint16_t m_calculatedStepSpeed{ 0 };
    uint16_t m_staticWalkSpeed{ 0 };
    uint8_t m_walkedPixels{ 0 };
    Bsq::Direction m_walkTurnDirection{ Bsq::InvalidDirection };
    Bsq::Direction m_lastStepDirection{ Bsq::InvalidDirection };
    bool m_cameraFollowing{ false };

    // The information: the widget in its place, the marks' pictures, the mana.
    UIWidgetPtr m_widgetInformation;
    TexturePtr m_skullTexture;
    TexturePtr m_shieldTexture;
    TexturePtr m_emblemTexture;
    TexturePtr m_typeTexture;
    TexturePtr m_iconTexture;
    TexturePtr m_typingIconTexture;
    uint8_t m_manaPercent{ 101 };
    bool m_shieldBlink{ false };

    // The body: its light, the squares' colours, the bounce's clock, its size and mount shader.
    Light m_light;
    Color m_timedSquareColor{ Color::white };
    Color m_staticSquareColor{ Color::white };
    Timer m_bounceTimer;
    uint8_t m_exactSize{ 0 };
    uint8_t m_mountShaderId{ 0 };

    // Who the creature is and its place on the map.
    std::shared_ptr<Event> m_disappearEvent;
    Position m_oldPosition;
    uint32_t m_id{ 0 };
    uint32_t m_masterId{ 0 };
    uint16_t m_speed{ 0 };
    uint16_t m_baseSpeed{ 0 };
    uint8_t m_vocation{ 0 };
    bool m_passable{ false };
    bool m_allowAppearWalk{ false };
    bool m_removed{ true };
};

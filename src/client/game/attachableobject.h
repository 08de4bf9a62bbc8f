#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/inlined_vector.h>

#include <framework/core/point.h>
#include <framework/graphics/particleeffect.h>
#include <framework/luaengine/luaobject.h>
#include <framework/ui/uideclarations.h>

#include "declarations.h"

// Anything that carries decorations on the map: every thing and every tile.
// It owns the attached effects, particle effects and widgets, raises the
// scripts' attach and detach events and draws the attachments where its
// owner draws itself.
class AttachableObject : public LuaObject
{
public:
    // Name of the destroy callback through which a destroyed widget leaves its owner.
    static constexpr const char* WidgetDestroyCallback = "attached-widget-destroy";
    // Effects one thing holds at most; more are refused with an error, so
    // that no stream of attaches grows a thing without end.
    static constexpr size_t MaxAttachedEffects = 255;

    AttachableObject() = default;
    ~AttachableObject() override;

    // The owner argument of the effect and widget events.
    virtual LuaObjectPtr asLuaObject() = 0;
    virtual bool isTile() const { return false; }
    virtual bool isThing() const { return false; }
    // Hooks of a creature owner: the start of an attach, the dispatcher
    // event after it (before "onAttach") and every detach.
    virtual void onAttachEffectStart(const AttachedEffectPtr&) {}
    virtual void onAttachEffectDispatched(const AttachedEffectPtr&) {}
    virtual void onDetachEffectStart(const AttachedEffectPtr&) {}

    // Throws std::bad_weak_ptr when no shared pointer owns the object.
    // Refused, with an error, beyond MaxAttachedEffects.
    void attachEffect(const AttachedEffectPtr& effect);
    bool detachEffect(const AttachedEffectPtr& effect);
    bool detachEffectById(uint16_t id);
    AttachedEffectPtr getAttachedEffectById(uint16_t id) const;
    // A copy: the list may change while the caller walks it.
    std::vector<AttachedEffectPtr> getAttachedEffects() const { return { m_attachedEffects.begin(), m_attachedEffects.end() }; }
    void clearAttachedEffects(bool ignoreLuaEvent = false);
    // Detaches, with events, every effect that is not permanent.
    void clearTemporaryAttachedEffects();
    // Effects of creature and missile thing types turn with their owner.
    void setAttachedEffectDirection(uint8_t direction);
    bool hasAttachedEffects() const { return !m_attachedEffects.empty(); }
    bool isOwnerHidden() const { return m_ownerHidden > 0; }

    // Draws the effects of one pass (on top or under); follow-owner effects
    // go to followDest. Effects whose loops ran out are detached after the
    // frame. Answers whether an effect has something to draw in the other pass.
    bool drawAttachedEffect(const Point& dest, const Point& followDest, LightView* lightView, bool onTop);
    void drawAttachedLightEffect(const Point& dest, LightView* lightView);
    void drawAttachedParticlesEffect(const Point& dest);

    // Unknown particle effect names are ignored.
    void attachParticleEffect(const std::string& name);
    bool detachParticleEffectByName(const std::string& name);
    void clearAttachedParticlesEffect();
    const std::vector<ParticleEffectPtr>& getAttachedParticles() const;

    // A widget that the map has already attached elsewhere is refused with an error.
    void attachWidget(const UIWidgetPtr& widget);
    bool detachWidget(const UIWidgetPtr& widget);
    bool detachWidgetById(const std::string& id);
    UIWidgetPtr getAttachedWidgetById(const std::string& id) const;
    const std::vector<UIWidgetPtr>& getAttachedWidgets() const;
    bool hasAttachedWidget(const UIWidgetPtr& widget) const;
    bool hasAttachedWidgets() const { return !getAttachedWidgets().empty(); }
    void clearAttachedWidgets(bool raiseEvents = true);

protected:
    // The rarer attachments, made on the first that is attached.
    struct Data
    {
        std::vector<ParticleEffectPtr> attachedParticles;
        std::vector<UIWidgetPtr> attachedWidgets;
    };

    // Made on the first attach.
    Data& getData();
    // For an owner's draw, which must not copy it.
    const absl::InlinedVector<AttachedEffectPtr, 1>& attachedEffectList() const { return m_attachedEffects; }
    bool hasData() const { return m_data != nullptr; }
    // A clone's record: its own lists of the same attached effects and particles.
    void copyAttachmentsFrom(const AttachableObject& source);

private:
    void onDetachEffect(const AttachedEffectPtr& effect, bool raiseEvent);
    // Kept out of the drawing walk, which seldom needs it.
    [[gnu::noinline]] void detachAfterFrame(const AttachedEffectPtr& effect);
    void forgetWidget(const UIWidgetPtr& widget);

    std::unique_ptr<Data> m_data;
    // Kept in the object, not in its data, and the first one in place:
    // drawing an owner reaches its effect without two more memory accesses.
    absl::InlinedVector<AttachedEffectPtr, 1> m_attachedEffects;
    uint8_t m_ownerHidden{ 0 };
};

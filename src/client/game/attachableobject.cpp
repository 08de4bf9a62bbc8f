#include "attachableobject.h"

#include <algorithm>

#include <client/game/attachedeffect.h>
#include <client/game/mapinterface.h>
#include <client/game/refusallog.h>
#include <client/game/sessioninterface.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/particlemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uiwidget.h>

namespace
{
    template<typename T>
    const std::vector<T>& emptyList()
    {
        static const std::vector<T> empty;
        return empty;
    }

    constinit const RefusalLog::MillisSource dispatcherClock = &dispatcherhooks::millis;

    // A server or a script may attach without end past the bound: the
    // refusals share one log, timed as the dispatcher that says their counts.
    RefusalLog& refusals()
    {
        static RefusalLog log(dispatcherClock);
        return log;
    }
}

AttachableObject::~AttachableObject()
{
    // Most things never carry an attachment, and a description frees thousands.
    if (!m_data)
        return;
    clearAttachedEffects(true);
    clearAttachedParticlesEffect();
    clearAttachedWidgets(false);
    m_data.reset();
}

AttachableObject::Data& AttachableObject::getData()
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    return *m_data;
}

void AttachableObject::copyAttachmentsFrom(const AttachableObject& source)
{
    m_ownerHidden = source.m_ownerHidden;
    m_attachedEffects = source.m_attachedEffects;
    if (!source.m_data)
        return;
    // A widget has one parent and one place on the map: the copy carries none.
    auto data = std::make_unique<Data>();
    data->attachedParticles = source.m_data->attachedParticles;
    m_data = std::move(data);
}

void AttachableObject::attachEffect(const AttachedEffectPtr& effect)
{
    if (!effect)
        return;
    if (m_attachedEffects.size() >= MaxAttachedEffects) {
        refusals().refuse("Failed to attach effect {}: the thing already holds {} attached effects.", effect->getId(), MaxAttachedEffects);
        return;
    }
    const auto self = sharedFromThis<AttachableObject>();
    onAttachEffectStart(effect);
    if (effect->isHidingOwner())
        ++m_ownerHidden;
    if (effect->getDuration() > 0)
        g_dispatcher.scheduleEvent([self, effect] { self->detachEffect(effect); }, effect->getDuration());
    m_attachedEffects.emplace_back(effect);
    g_dispatcher.addEvent([self, effect] {
        self->onAttachEffectDispatched(effect);
        effect->callLuaField("onAttach", self->asLuaObject());
    });
}

void AttachableObject::onDetachEffect(const AttachedEffectPtr& effect, bool raiseEvent)
{
    if (effect->isHidingOwner() && m_ownerHidden > 0)
        --m_ownerHidden;
    onDetachEffectStart(effect);
    if (raiseEvent)
        effect->callLuaField("onDetach", asLuaObject());
}

bool AttachableObject::detachEffect(const AttachedEffectPtr& effect)
{
    auto& effects = m_attachedEffects;
    const auto it = std::find(effects.begin(), effects.end(), effect);
    if (it == effects.end())
        return false;
    const AttachedEffectPtr found = *it;
    onDetachEffect(found, true);
    // A handler may have changed the list: remove the entry where it is now.
    const auto now = std::find(effects.begin(), effects.end(), found);
    if (now != effects.end())
        effects.erase(now);
    return true;
}

bool AttachableObject::detachEffectById(uint16_t id)
{
    auto& effects = m_attachedEffects;
    const auto it = std::find_if(effects.begin(), effects.end(), [id](const AttachedEffectPtr& e) { return e->getId() == id; });
    if (it == effects.end())
        return false;
    return detachEffect(*it);
}

AttachedEffectPtr AttachableObject::getAttachedEffectById(uint16_t id) const
{
    for (const auto& effect : m_attachedEffects) {
        if (effect->getId() == id)
            return effect;
    }
    return nullptr;
}

void AttachableObject::clearAttachedEffects(bool ignoreLuaEvent)
{
    // Handlers may attach again: they see the list already empty.
    const auto effects = std::move(m_attachedEffects);
    m_attachedEffects.clear();
    for (const auto& effect : effects)
        onDetachEffect(effect, !ignoreLuaEvent);
}

void AttachableObject::clearTemporaryAttachedEffects()
{
    std::vector<AttachedEffectPtr> temporary;
    auto& effects = m_attachedEffects;
    for (auto it = effects.begin(); it != effects.end();) {
        if ((*it)->isPermanent()) {
            ++it;
            continue;
        }
        temporary.emplace_back(*it);
        it = effects.erase(it);
    }
    for (const auto& effect : temporary)
        onDetachEffect(effect, true);
}

void AttachableObject::setAttachedEffectDirection(uint8_t direction)
{
    for (const auto& effect : m_attachedEffects) {
        const ThingType* type = effect->getThingType();
        if (type && (effect->getThingCategory() == ThingCategoryCreature || effect->getThingCategory() == ThingCategoryMissile))
            effect->setDirection(direction);
    }
}

bool AttachableObject::drawAttachedEffect(const Point& dest, const Point& followDest, LightView* lightView, bool onTop)
{
    bool otherPass = false;
    for (const auto& effect : m_attachedEffects) {
        if (!effect->drawsNothingIn(onTop))
            effect->draw(effect->isFollowingOwner() ? followDest : dest, onTop, lightView);
        otherPass |= !effect->drawsNothingIn(!onTop);
        if (effect->getLoop() == 0) [[unlikely]]
            detachAfterFrame(effect);
    }
    return otherPass;
}

void AttachableObject::detachAfterFrame(const AttachedEffectPtr& effect)
{
    const auto self = sharedFromThis<AttachableObject>();
    g_dispatcher.addEvent([self, effect] { self->detachEffect(effect); });
}

void AttachableObject::drawAttachedLightEffect(const Point& dest, LightView* lightView)
{
    for (const auto& effect : m_attachedEffects)
        effect->drawLight(dest, lightView);
}

void AttachableObject::drawAttachedParticlesEffect(const Point& dest)
{
    if (!m_data || m_data->attachedParticles.empty())
        return;
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    pool->pushTransformMatrix();
    pool->translate(dest.x, dest.y);
    for (const auto& particle : m_data->attachedParticles)
        particle->render();
    pool->popTransformMatrix();
}

void AttachableObject::attachParticleEffect(const std::string& name)
{
    if (auto effect = g_particles.createEffect(name))
        getData().attachedParticles.emplace_back(std::move(effect));
}

bool AttachableObject::detachParticleEffectByName(const std::string& name)
{
    if (!m_data)
        return false;
    auto& particles = m_data->attachedParticles;
    const auto it = std::find_if(particles.begin(), particles.end(), [&name](const ParticleEffectPtr& p) {
        return p->getEffectType() && p->getEffectType()->getName() == name;
    });
    if (it == particles.end())
        return false;
    particles.erase(it);
    return true;
}

void AttachableObject::clearAttachedParticlesEffect()
{
    if (m_data)
        m_data->attachedParticles.clear();
}

const std::vector<ParticleEffectPtr>& AttachableObject::getAttachedParticles() const
{
    return m_data ? m_data->attachedParticles : emptyList<ParticleEffectPtr>();
}

void AttachableObject::attachWidget(const UIWidgetPtr& widget)
{
    if (!widget || hasAttachedWidget(widget))
        return;
    // A destroyed widget raises no destroy event again: it would stay in the list.
    if (widget->isDestroyed()) {
        g_logger.error("Failed to attach widget {}, this widget is destroyed.", widget->getId());
        return;
    }
    if (g_mapInterface && g_mapInterface->isWidgetAttached(widget)) {
        g_logger.error("Failed to attach widget {}, this widget is already attached to map.", widget->getId());
        return;
    }
    const auto self = sharedFromThis<AttachableObject>();
    widget->setDraggable(false);
    widget->setParent(g_sessionInterface ? g_sessionInterface->getMapWidget() : nullptr);
    getData().attachedWidgets.emplace_back(widget);
    if (g_mapInterface)
        g_mapInterface->addAttachedWidgetToObject(widget, self->asLuaObject());
    // Weak both ways: the owner holds the widget, and an owner that dies
    // takes its widgets down with it. Set before onAttached, which may destroy it.
    widget->addOnDestroyCallback(WidgetDestroyCallback, [owner = std::weak_ptr<AttachableObject>(self), weak = std::weak_ptr<UIWidget>(widget)] {
        const auto alive = owner.lock();
        const auto w = weak.lock();
        if (alive && w)
            alive->detachWidget(w);
    });
    widget->callLuaField("onAttached", self->asLuaObject());
}

void AttachableObject::forgetWidget(const UIWidgetPtr& widget)
{
    if (g_mapInterface)
        g_mapInterface->removeAttachedWidgetFromObject(widget);
    else if (!widget->isDestroyed())
        widget->destroy();
}

bool AttachableObject::detachWidget(const UIWidgetPtr& widget)
{
    if (!m_data)
        return false;
    auto& widgets = m_data->attachedWidgets;
    const auto it = std::find(widgets.begin(), widgets.end(), widget);
    if (it == widgets.end())
        return false;
    const UIWidgetPtr found = *it;
    found->removeOnDestroyCallback(WidgetDestroyCallback);
    found->callLuaField("onDetached", asLuaObject());
    forgetWidget(found);
    const auto now = std::find(widgets.begin(), widgets.end(), found);
    if (now != widgets.end())
        widgets.erase(now);
    return true;
}

bool AttachableObject::detachWidgetById(const std::string& id)
{
    if (!m_data)
        return false;
    auto& widgets = m_data->attachedWidgets;
    const auto it = std::find_if(widgets.begin(), widgets.end(), [&id](const UIWidgetPtr& w) { return w->getId() == id; });
    if (it == widgets.end())
        return false;
    const UIWidgetPtr widget = *it;
    widgets.erase(it);
    // The event comes before the map destroys the widget, which drops its script fields.
    widget->removeOnDestroyCallback(WidgetDestroyCallback);
    widget->callLuaField("onDetached", asLuaObject());
    forgetWidget(widget);
    return true;
}

UIWidgetPtr AttachableObject::getAttachedWidgetById(const std::string& id) const
{
    for (const auto& widget : getAttachedWidgets()) {
        if (widget->getId() == id)
            return widget;
    }
    return nullptr;
}

const std::vector<UIWidgetPtr>& AttachableObject::getAttachedWidgets() const
{
    return m_data ? m_data->attachedWidgets : emptyList<UIWidgetPtr>();
}

bool AttachableObject::hasAttachedWidget(const UIWidgetPtr& widget) const
{
    const auto& widgets = getAttachedWidgets();
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

void AttachableObject::clearAttachedWidgets(bool raiseEvents)
{
    if (!m_data)
        return;
    const auto widgets = std::move(m_data->attachedWidgets);
    m_data->attachedWidgets.clear();
    for (const auto& widget : widgets) {
        widget->removeOnDestroyCallback(WidgetDestroyCallback);
        if (raiseEvents)
            widget->callLuaField("onDetached", asLuaObject());
        forgetWidget(widget);
    }
}

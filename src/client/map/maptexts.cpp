// Texts and widgets over the map: static and animated texts kept by
// position within their limits, and the widgets attached to tiles and
// things, placed over the view.

#include "map.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/statictext.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platformwindow.h>
#include <framework/ui/uiwidget.h>

#include "erasefirst.h"
#include "mapviewinterface.h"
#include "tile.h"

namespace
{
    // A text the map does not keep: its clock, which holds it, stops.
    void letGo(const StaticTextPtr& text)
    {
        if (text)
            text->cancelExpiry();
    }
    void letGo(const AnimatedTextPtr& text)
    {
        if (text)
            text->cancelRemoval();
    }

    // Room for one more text at the position: the oldest there goes when the
    // position is full, else the oldest of all when the list is.
    template <typename TextPtr>
    void makeRoom(std::vector<TextPtr>& texts, const Position& position)
    {
        auto oldestHere = texts.end();
        size_t here = 0;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if ((*it)->getPosition() == position && here++ == 0)
                oldestHere = it;
        auto dropped = here >= Map::MaxTextsPerPosition ? oldestHere : texts.size() >= Map::MaxTexts ? texts.begin() : texts.end();
        if (dropped == texts.end())
            return;
        const TextPtr text = std::move(*dropped);
        texts.erase(dropped);
        letGo(text);
    }
}

void Map::addStaticText(const StaticTextPtr& text, const Position& position)
{
    if (!g_app.isDrawingTexts() || !text)
        return;
    noteTextPlace(position);
    // Plain names: clang 14 cannot capture a structured binding in a lambda.
    const auto pushed = m_pendingStaticTexts.push(text, position);
    letGo(pushed.second);
    const uint64_t number = pushed.first;
    g_drawDispatcher.addEvent([this, number] {
        if (auto entry = m_pendingStaticTexts.take(number))
            placeStaticText(entry->first, entry->second);
    });
}

void Map::placeStaticText(const StaticTextPtr& text, const Position& position)
{
    const std::string message = text->getFirstMessage();
    for (const StaticTextPtr& other : m_staticTexts)
        if (other->getPosition() == position && other->addMessage(text->getName(), text->getMessageMode(), message)) {
            letGo(text);
            return;
        }
    makeRoom(m_staticTexts, position);
    text->setPosition(position);
    m_staticTexts.push_back(text);
}

void Map::addAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    if (!g_app.isDrawingTexts() || !text)
        return;
    // A waiting animated text has not appeared: nothing holds it but the queue.
    const uint64_t number = m_pendingAnimatedTexts.push(text, position).first;
    g_drawDispatcher.addEvent([this, number] {
        if (auto entry = m_pendingAnimatedTexts.take(number))
            placeAnimatedText(entry->first, entry->second);
    });
}

void Map::placeAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    AnimatedTextPtr previous;
    bool merged = false;
    for (const AnimatedTextPtr& other : m_animatedTexts) {
        if (other->getPosition() != position)
            continue;
        previous = other;
        if (other->merge(text)) {
            merged = true;
            break;
        }
    }
    if (!merged) {
        if (previous) {
            const int64_t elapsed = previous->getTimer().ticksElapsed();
            const int64_t duration = g_gameConfig.getAnimatedTextDuration();
            int y = previous->getOffset().y;
            if (elapsed < duration * 0.25)
                y += static_cast<int>(12 - elapsed * 48 / static_cast<double>(duration));
            text->setOffset(Point(previous->getOffset().x, std::min(y, 12)));
        }
        makeRoom(m_animatedTexts, position);
        m_animatedTexts.push_back(text);
    }
    text->setPosition(position);
    text->onAppear();
    if (merged)
        letGo(text);
}

bool Map::removeStaticText(const StaticTextPtr& text) { return eraseFirst(m_staticTexts, text); }

bool Map::removeAnimatedText(const AnimatedTextPtr& text) { return eraseFirst(m_animatedTexts, text); }

void Map::cleanTexts()
{
    m_staticTexts.clear();
    m_animatedTexts.clear();
}

void Map::registerAttachedWidget(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& object) { m_attachedWidgets.try_emplace(widget, object); }

bool Map::unregisterAttachedWidget(const UIWidgetPtr& widget)
{
    const auto it = m_attachedWidgets.find(widget);
    if (it == m_attachedWidgets.end())
        return false;
    // The owner may go with its entry, and its own detaching calls back here: it goes after the erase.
    const std::shared_ptr<LuaObject> owner = std::move(it->second);
    m_attachedWidgets.erase(it);
    if (!widget->isDestroyed())
        widget->destroy();
    return true;
}

void Map::placeAttachedWidgets(const MapViewFrame& view)
{
    bool moved = false;
    // Moving a widget may run script hooks that attach or detach others.
    const auto widgets = m_attachedWidgets;
    for (const auto& [widget, object] : widgets) {
        if (widget->isDestroyed() || widget->hasState(4096))
            continue;
        const auto attachable = std::dynamic_pointer_cast<AttachableObject>(object);
        if (!attachable)
            continue;
        Position position;
        if (attachable->isTile())
            position = std::static_pointer_cast<Tile>(attachable)->getPosition();
        else if (attachable->isThing())
            position = std::static_pointer_cast<Thing>(attachable)->getPosition();
        else
            continue;
        if (!position.isDefined())
            continue;

        Point point((view.virtualCenter.x - view.camera.x + (position.z - view.camera.z) + position.x) * view.tileSize - view.pixelOffset.x,
                    (view.virtualCenter.y - view.camera.y + (position.z - view.camera.z) + position.y) * view.tileSize - view.pixelOffset.y);
        if (attachable->isThing() && std::static_pointer_cast<Thing>(attachable)->isCreature()) {
            const auto creature = std::static_pointer_cast<Creature>(attachable);
            const bool noDisplacement = g_gameFeatures.getFeature(Bsq::GameNegativeOffset);
            const int displacementX = noDisplacement ? 0 : creature->getDisplacementX();
            const int displacementY = noDisplacement ? 0 : creature->getDisplacementY();
            const int elevation = creature->getDrawElevation();
            const int jump = static_cast<int>(std::lround(creature->getJumpOffset().y * view.poolScale));
            point.x += static_cast<int>((creature->getWalkOffset().x - displacementX + 16 - elevation) * view.poolScale) - jump;
            point.y += static_cast<int>((creature->getWalkOffset().y - displacementY - elevation - 2) * view.poolScale) - jump;
        }
        point.x = static_cast<int>(point.x * view.horizontalScale) + widget->getMarginLeft() - widget->getMarginRight() + view.rect.left();
        point.y = static_cast<int>(point.y * view.verticalScale) + widget->getMarginTop() - widget->getMarginBottom() + view.rect.top();
        const float density = g_window.getDisplayDensity();
        if (density != 1.0f)
            point = Point(static_cast<int>(point.x / density), static_cast<int>(point.y / density));
        if (point == widget->getPosition())
            continue;
        widget->disableUpdateTemporarily();
        widget->setRect(Rect(point, widget->getSize()));
        moved = true;
    }
    if (moved)
        g_atlas.repaint(DrawPoolType::FOREGROUND);
}

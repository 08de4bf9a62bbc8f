#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <client/base/position.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/scheduledevent.h>
#include <framework/core/timer.h>
#include <framework/graphics/cachedtext.h>
#include <framework/luaengine/luaobject.h>

#include "declarations.h"

// A short text, mostly a damage number, that rises over a map position and
// fades out; the map merges a new number into a young one at the same place.
class AnimatedText : public LuaObject
{
public:
    AnimatedText();
    // The colour is an entry of the 216-colour cube.
    AnimatedText(const std::string& text, uint8_t color);

    // Starts the clock and schedules the removal from the map on the draw dispatcher.
    void onAppear();
    // Cancels the scheduled removal: the map lets go of a text it does not
    // keep (merged into another, or dropped from a full list), and the
    // removal would hold it for its whole lifetime.
    void cancelRemoval();
    // Adds a newer number into this one while this one is young; false, with
    // nothing changed, when either text is no number or the two look different.
    bool merge(const AnimatedTextPtr& other);
    // Draws nothing unless the whole text lies inside the visible rectangle.
    void drawText(const Point& dest, const Rect& visibleRect);

    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }
    void setText(const std::string& text) { m_cachedText.setText(text); }
    std::string getText() const { return m_cachedText.getText(); }
    void setFont(const BitmapFontPtr& font) { m_cachedText.setFont(font); }
    const CachedText& getCachedText() const { return m_cachedText; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Point& getOffset() const { return m_offset; }
    void setPosition(const Position& position) { m_position = position; }
    const Position& getPosition() const { return m_position; }
    const Timer& getTimer() const { return m_animationTimer; }

private:
    Color m_color = Color::white;
    Timer m_animationTimer;
    CachedText m_cachedText;
    Point m_offset;
    Position m_position;
    // Weak: the removal holds this text, and this text must not hold it back.
    std::weak_ptr<ScheduledEvent> m_removalEvent;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include <client/base/position.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/scheduledevent.h>
#include <framework/graphics/cachedtext.h>
#include <framework/luaengine/luaobject.h>

#include "declarations.h"

// A speech bubble over a map position: one speaker's consecutive messages of
// one mode, each shown for a time that grows with its length. When the last
// one expires the text asks the map to drop it.
class StaticText : public LuaObject
{
public:
    // The bubble keeps this many lines at most; a new one drops the oldest.
    static constexpr size_t MaxMessages = 11;

    StaticText();

    // False, with nothing changed, for another speaker or mode than the queued ones.
    bool addMessage(const std::string& name, uint8_t mode, const std::string& text);
    // The text as given: no prefix, no queue, no wrapping.
    void setText(const std::string& text);
    // Stops the clock of the queued messages: the map lets go of a text it
    // does not keep (merged into another, or dropped from a full list), and
    // the clock would hold it for its whole time.
    void cancelExpiry();
    // A name the font manager does not know gives its default font.
    void setFont(const std::string& fontName);
    void setFont(const BitmapFontPtr& font);
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }

    // Above the point, kept inside the parent rectangle at a static-text
    // scale of 1; answers the rectangle drawn into.
    Rect drawText(const Point& dest, const Rect& parentRect);

    const std::string& getName() const { return m_name; }
    uint8_t getMessageMode() const { return m_mode; }
    // Empty when no message is queued.
    std::string getFirstMessage() const { return m_messages.empty() ? std::string() : m_messages.front().text; }
    size_t getMessageCount() const { return m_messages.size(); }
    const std::string& getText() const { return m_cachedText.getText(); }
    const CachedText& getCachedText() const { return m_cachedText; }
    bool isYell() const;
    bool hasText() const { return !m_cachedText.getText().empty(); }

    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }

private:
    struct Message
    {
        std::string text;
        int64_t endTicks;
    };

    void compose();
    void scheduleUpdate();
    void update();

    std::deque<Message> m_messages;
    std::string m_name;
    uint8_t m_mode = 0;
    Color m_color = Color::white;
    CachedText m_cachedText;
    ScheduledEventPtr m_updateEvent;
    Position m_position;
};

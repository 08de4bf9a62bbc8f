#include "statictext.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/fontmanager.h>
#include <framework/ui/uidefinitions.h>
#include <framework/stdext/logger.h>

#include "mapinterface.h"

namespace
{
    const Color SpeechColor(239, 239, 0);
    const Color MonsterColor(254, 101, 0);
    const Color NpcColor(95, 247, 247);
}

StaticText::StaticText()
{
    m_cachedText.setFont(g_gameConfig.getStaticTextFont());
    m_cachedText.setAlign(Fw::AlignCenter);
}

bool StaticText::addMessage(const std::string& name, uint8_t mode, const std::string& text)
{
    if (m_messages.empty()) {
        m_name = name;
        m_mode = mode;
    } else if (m_name != name || m_mode != mode) {
        return false;
    }

    if (m_messages.size() >= MaxMessages) {
        m_messages.pop_front();
        if (m_updateEvent) {
            m_updateEvent->cancel();
            m_updateEvent = nullptr;
        }
    }

    // The per-character product cannot overflow 64 bits for any text that fits in memory.
    int64_t duration = std::max<int64_t>(static_cast<int64_t>(text.size()) * g_gameConfig.getStaticDurationPerCharacter(),
                                         g_gameConfig.getMinStaticTextDuration());
    if (isYell())
        duration *= 2;
    if (g_app.mustOptimize())
        duration /= 2;

    m_messages.push_back({ text, g_clock.millis() + duration });
    compose();
    if (!m_updateEvent)
        scheduleUpdate();
    return true;
}

void StaticText::cancelExpiry()
{
    if (m_updateEvent) {
        m_updateEvent->cancel();
        m_updateEvent = nullptr;
    }
}

void StaticText::setText(const std::string& text)
{
    m_cachedText.setText(text);
}

void StaticText::setFont(const std::string& fontName)
{
    setFont(g_fonts.getFont(fontName));
}

void StaticText::setFont(const BitmapFontPtr& font)
{
    m_cachedText.setFont(font);
}

bool StaticText::isYell() const
{
    return m_mode == 3 || m_mode == 35 || m_mode == 43;
}

Rect StaticText::drawText(const Point& dest, const Rect& parentRect)
{
    const float scale = g_app.getStaticTextScale();
    const Size& size = m_cachedText.getTextSize();
    const int shiftX = static_cast<int>(20 / scale);
    const int shiftY = static_cast<int>(5 / scale);
    Rect rect(dest.x + shiftX - size.width() / 2, dest.y + shiftY - size.height(), size.width(), size.height());

    if (scale == 1.0f && !(size.width() == 0 && size.height() == 0) && !parentRect.isNull())
        rect.bind(parentRect);

    m_cachedText.draw(rect, m_color);
    return rect;
}

void StaticText::compose()
{
    std::string text;
    switch (m_mode) {
        case 1:
            text = m_name + " says:\n";
            m_color = SpeechColor;
            break;
        case 2:
            text = m_name + " whispers:\n";
            m_color = SpeechColor;
            break;
        case 3:
            text = m_name + " yells:\n";
            m_color = SpeechColor;
            break;
        case 9:
        case 34:
        case 35:
        case 43:
        case 44:
            m_color = MonsterColor;
            break;
        case 10:
        case 51:
            text = m_name + " says:\n";
            m_color = NpcColor;
            break;
        default:
            g_logger.warning("Unknown speak type: {}", m_mode);
            break;
    }

    for (size_t i = 0; i < m_messages.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += m_messages[i].text;
    }

    m_cachedText.setText(text);
    m_cachedText.wrapText();
}

void StaticText::scheduleUpdate()
{
    const int64_t delay = std::max<int64_t>(0, m_messages.front().endTicks - g_clock.millis());
    auto self = sharedFromThis<StaticText>();
    m_updateEvent = g_dispatcher.scheduleEvent([self] {
        self->m_updateEvent = nullptr;
        self->update();
    }, static_cast<int32_t>(std::min<int64_t>(delay, INT32_MAX)));
}

void StaticText::update()
{
    if (!m_messages.empty())
        m_messages.pop_front();
    if (m_messages.empty()) {
        auto self = sharedFromThis<StaticText>();
        g_drawDispatcher.addEvent([self] {
            if (g_mapInterface)
                g_mapInterface->removeStaticText(self);
        });
        return;
    }
    compose();
    scheduleUpdate();
}

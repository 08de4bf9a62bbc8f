#include "animatedtext.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/ui/uidefinitions.h>

#include "mapinterface.h"

namespace
{
    // A damage number: digits with at most a leading minus sign; empty reads as 0.
    // Read in 64 bits, so a value beyond 32 bits is seen and refused rather than wrapped.
    std::optional<int64_t> readNumber(const std::string& text)
    {
        if (text.find_first_not_of("-0123456789") != std::string::npos)
            return std::nullopt;
        const auto minus = text.rfind('-');
        if (minus != std::string::npos && minus != 0)
            return std::nullopt;
        const int64_t value = std::strtoll(text.c_str(), nullptr, 10);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return value;
    }

    // The setup refuses no 0 here, and the rise and fade divide by it.
    float durationMillis() { return std::max<uint16_t>(1, g_gameConfig.getAnimatedTextDuration()); }
}

AnimatedText::AnimatedText()
{
    m_cachedText.setFont(g_gameConfig.getAnimatedTextFont());
    // Left aligned: the drawing places the text itself.
    m_cachedText.setAlign(Fw::AlignLeft);
}

AnimatedText::AnimatedText(const std::string& text, uint8_t color) : AnimatedText()
{
    m_cachedText.setText(text);
    m_color = Color::fromEightBit(color, 1.0f);
}

void AnimatedText::onAppear()
{
    m_animationTimer.restart();

    uint16_t lifetime = g_gameConfig.getAnimatedTextDuration();
    if (g_app.mustOptimize())
        lifetime /= 2;

    auto self = sharedFromThis<AnimatedText>();
    m_removalEvent = g_drawDispatcher.scheduleEvent([self] {
        if (g_mapInterface)
            g_mapInterface->removeAnimatedText(self);
    }, lifetime);
}

void AnimatedText::cancelRemoval()
{
    if (const ScheduledEventPtr removal = m_removalEvent.lock())
        removal->cancel();
    m_removalEvent.reset();
}

bool AnimatedText::merge(const AnimatedTextPtr& other)
{
    if (other->m_color.rgba() != m_color.rgba())
        return false;
    if (other->m_cachedText.getFont() != m_cachedText.getFont())
        return false;
    if (m_animationTimer.ticksElapsed() > g_gameConfig.getAnimatedTextDuration() / 2.5)
        return false;

    const auto mine = readNumber(m_cachedText.getText());
    const auto theirs = readNumber(other->m_cachedText.getText());
    if (!mine || !theirs)
        return false;
    const int64_t sum = *mine + *theirs;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return false;

    m_cachedText.setText(std::to_string(sum));
    return true;
}

void AnimatedText::drawText(const Point& dest, const Rect& visibleRect)
{
    // The clock first: no value computed below has to live across the call.
    const float t = static_cast<float>(m_animationTimer.ticksElapsed());
    const float d = durationMillis();
    const float s = g_app.getAnimatedTextScale();
    const Size& size = m_cachedText.getTextSize();
    const int w = size.width();
    const int h = size.height();
    const auto inside = [&](int left, int top) {
        return left >= visibleRect.left() && left + w - 1 <= visibleRect.right() && top >= visibleRect.top() &&
               top + h - 1 <= visibleRect.bottom();
    };

    Point topLeft;
    if (s == 1.0f) [[likely]] {
        // At the usual scale of 1 the products and divisions by it are exact:
        // skipped, which shortens the chain of arithmetic each text waits on.
        float x = 24.0f - w * 0.5f + dest.x;
        if (g_gameFeatures.getFeature(Bsq::GameDriftingAnimatedText))
            x = static_cast<int>(x) - (4 * t / d + 8 * t * t / (d * d));
        topLeft = Point(m_offset.x + static_cast<int>(x), m_offset.y + static_cast<int>(8.0f - 48 * t / d + dest.y));
        if (!inside(topLeft.x, topLeft.y))
            return;
    } else {
        float x = 24 / s - w * 0.5f + dest.x;
        if (g_gameFeatures.getFeature(Bsq::GameDriftingAnimatedText))
            x = static_cast<int>(x) - (4 * s * t / d + 8 * s * t * t / (d * d));
        const int left = m_offset.x + static_cast<int>(x);
        const int top = m_offset.y + static_cast<int>(8 / s - 48 * s * t / d + dest.y);
        if (!inside(left, top))
            return;
        topLeft = Point(static_cast<int>(left - left * (1 - 1 / s)), static_cast<int>(top - top * (1 - 1 / s)));
    }

    // The fade starts at d / 1.2; before 0.8 d the text cannot be fading, and
    // the division is left out for most of its life.
    if (t <= 0.8f * d) {
        m_cachedText.drawAt(topLeft, m_color);
        return;
    }
    Color color = m_color;
    const float fadeFrom = static_cast<float>(d / 1.2);
    // Past its lifetime, until the removal runs, the text stays invisible rather than wrapping round.
    if (t > fadeFrom)
        color.setAlpha(std::max(0.0f, 1 - (t - fadeFrom) / (d - fadeFrom)));
    m_cachedText.drawAt(topLeft, color);
}

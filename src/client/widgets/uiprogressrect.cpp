#include "uiprogressrect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uievents.h>
#include <framework/ui/uirepaint.h>

namespace
{
    constexpr int32_t StepMillis = 100;

    int towardZero(double value) { return static_cast<int>(value); }
}

std::vector<UIProgressRect::Triangle> UIProgressRect::sweep(const Rect& padding, float percent, bool reverse)
{
    const int l = padding.left();
    const int t = padding.top();
    const int r = padding.right();
    const int b = padding.bottom();
    const Point c((l + r) / 2, (t + b) / 2);
    const int hr = r - (r - l) / 2 - l;
    const int hl = (r - l) / 2;
    const double p = percent;

    std::vector<Triangle> triangles;
    auto add = [&](const Point& second, const Point& third) { triangles.push_back({ c, second, third }); };
    if (reverse) {
        // The swept part: whole segments up to the percent, then a part of the next.
        if (p >= 12.5)
            add({ r + 1, t }, { c.x, t });
        else if (p > 0)
            add({ c.x + towardZero(hr * p / 12.5), t }, { c.x, t });
        if (p >= 37.5)
            add({ r + 1, b + 1 }, { r + 1, t });
        else if (p > 12.5)
            add({ r + 1, t + towardZero((b - t) * (p - 12.5) / 25) }, { r + 1, t });
        if (p >= 62.5)
            add({ l, b + 1 }, { r + 1, b + 1 });
        else if (p > 37.5)
            add({ r - towardZero((r - l) * (p - 37.5) / 25) + 1, b + 1 }, { r + 1, b + 1 });
        if (p >= 87.5)
            add({ l, t }, { l, b + 1 });
        else if (p > 62.5)
            add({ l, b - towardZero((b - t) * (p - 62.5) / 25) + 1 }, { l, b + 1 });
        if (p >= 100)
            add({ c.x, t }, { l, t });
        else if (p > 87.5)
            add({ l + towardZero(hl * (p - 87.5) / 12.5), t }, { l, t });
        return triangles;
    }

    // The part still to sweep, moving in whole percent steps within a segment.
    auto steps = [p](double start) { return std::max(0, towardZero(p - start)); };
    if (p < 12.5)
        add({ r + 1, t }, { c.x + towardZero(hr * steps(0) / 12.5), t });
    if (p < 37.5)
        add({ r + 1, b + 1 }, { r + 1, t + towardZero((b - t) * steps(12.5) / 25.0) });
    if (p < 62.5)
        add({ l, b + 1 }, { r - towardZero((r - l) * steps(37.5) / 25.0) + 1, b + 1 });
    if (p < 87.5)
        add({ l, t }, { l, b - towardZero((b - t) * steps(62.5) / 25.0) + 1 });
    if (p < 100)
        add({ c.x, t }, { l + towardZero(hl * steps(87.5) / 12.5), t });
    return triangles;
}

std::string UIProgressRect::timeText(uint32_t remainingMillis)
{
    if (remainingMillis == 0)
        return {};
    const float seconds = static_cast<float>(remainingMillis) / 1000.0f;
    if (seconds >= 10)
        return fmt::format("{:.0f}s", seconds);
    if (seconds >= 1)
        return fmt::format("{:.1f}s", seconds);
    return fmt::format("{:.2f}s", seconds);
}

UIProgressRect::~UIProgressRect() { stop(); }

void UIProgressRect::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    if (m_showProgress) {
        for (const Triangle& triangle : sweep(getPaddingRect(), m_percent, m_percentReverse))
            g_atlas.addFilledTriangle(triangle.a, triangle.b, triangle.c, getBackgroundColor());
    }
    drawImage(getRect());
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

bool UIProgressRect::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "duration", "percent", "percent-reverse", "show-progress", "show-time" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIProgressRect::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "percent")
            setPercent(node->value<float>());
        else if (tag == "duration")
            setDuration(node->value<uint32_t>());
        else if (tag == "show-time")
            showTime(node->value<bool>());
        else if (tag == "show-progress")
            showProgress(node->value<bool>());
        else if (tag == "percent-reverse")
            setPercentReverse(node->value<bool>());
    }
}

void UIProgressRect::setPercent(float percent)
{
    // NaN compares false both ways and would pass a plain clamp into the sweep.
    const float clamped = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    if (clamped == m_percent)
        return;
    m_percent = clamped;
    uirepaint::request();
}

void UIProgressRect::stop()
{
    if (m_updateEvent) {
        m_updateEvent->cancel();
        m_updateEvent = nullptr;
    }
    if (m_running) {
        m_running = false;
        m_elapsed = std::min(m_elapsed, m_duration);
    }
}

void UIProgressRect::start()
{
    stop();
    if (m_duration == 0) {
        setPercent(100);
        if (m_showTime)
            setText({});
        uievents::notify(*this, "onProgressUpdate", 100.0, 0, 0);
        uievents::notify(*this, "onProgressFinish");
        return;
    }
    m_running = true;
    m_startTime = g_clock.millis();
    m_elapsed = 0;
    setPercent(0);
    if (m_showTime)
        setText({});
    step();
}

void UIProgressRect::showTime(bool show)
{
    if (show == m_showTime)
        return;
    m_showTime = show;
    if (!show)
        setText({});
    else if (m_running)
        writeTimeText(m_duration > m_elapsed ? m_duration - m_elapsed : 0);
}

void UIProgressRect::showProgress(bool show)
{
    if (show == m_showProgress)
        return;
    m_showProgress = show;
    uirepaint::request();
}

uint32_t UIProgressRect::getTimeElapsed() const
{
    if (!m_running)
        return std::min(m_elapsed, m_duration);
    const int64_t since = std::max<int64_t>(g_clock.millis() - m_startTime, 0);
    return static_cast<uint32_t>(std::min<int64_t>(since, m_duration));
}

void UIProgressRect::setPercentReverse(bool reverse)
{
    if (reverse == m_percentReverse)
        return;
    m_percentReverse = reverse;
    uirepaint::request();
}

void UIProgressRect::step()
{
    if (!m_running)
        return;
    const auto since = static_cast<uint32_t>(std::max<int64_t>(g_clock.millis() - m_startTime, 0));
    m_elapsed = std::min(since, m_duration);
    setPercent(m_duration == 0 ? 100.0f : static_cast<float>(m_elapsed * 100.0 / m_duration));
    const uint32_t remaining = m_duration > m_elapsed ? m_duration - m_elapsed : 0;
    if (m_showTime)
        writeTimeText(remaining);
    uievents::notify(*this, "onProgressUpdate", static_cast<double>(m_percent), remaining, m_elapsed);
    if (m_elapsed >= m_duration) {
        stop();
        uievents::notify(*this, "onProgressFinish");
        return;
    }
    scheduleNextUpdate();
}

void UIProgressRect::scheduleNextUpdate()
{
    // The callback keeps the widget alive until its step has run.
    const auto self = sharedFromThis<UIProgressRect>();
    m_updateEvent = g_dispatcher.scheduleEvent([self] {
        self->m_updateEvent = nullptr;
        self->step();
    }, StepMillis);
}

void UIProgressRect::writeTimeText(uint32_t remainingMillis) { setText(timeText(remainingMillis)); }

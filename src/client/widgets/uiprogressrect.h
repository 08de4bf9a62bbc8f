#pragma once

#include <string_view>

#include <cstdint>
#include <string>
#include <vector>

#include <framework/core/scheduledevent.h>
#include <framework/ui/uiwidget.h>

// A percentage shown as a clockwise sweep from the middle of the top edge, in
// the background colour (the cooldown look over an icon). It can also run by
// itself over a duration, in steps of 100 ms on the logic dispatcher.
class UIProgressRect : public UIWidget
{
public:
    struct Triangle
    {
        Point a;
        Point b;
        Point c;
        bool operator==(const Triangle&) const = default;
    };

    // The triangles that cover the not yet swept part (or, reversed, the
    // swept part) of the rectangle; all of them have the centre as first corner.
    static std::vector<Triangle> sweep(const Rect& padding, float percent, bool reverse);
    // The remaining time as "12s", "4.5s" or "0.25s"; empty for 0.
    static std::string timeText(uint32_t remainingMillis);

    ~UIProgressRect() override;

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    // Kept within 0 to 100; a value that is not a number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void stop();
    void setDuration(uint32_t millis) { m_duration = millis; }
    uint32_t getDuration() const { return m_duration; }
    void start();
    void showTime(bool show);
    void showProgress(bool show);
    uint32_t getTimeElapsed() const;
    void setPercentReverse(bool reverse);
    bool isPercentReverse() const { return m_percentReverse; }
    bool isRunning() const { return m_running; }

private:
    void step();
    void scheduleNextUpdate();
    void writeTimeText(uint32_t remainingMillis);

    float m_percent{ 0.0f };
    ScheduledEventPtr m_updateEvent;
    uint32_t m_duration{ 0 };
    uint32_t m_elapsed{ 0 };
    int64_t m_startTime{ 0 };
    bool m_showTime{ true };
    bool m_showProgress{ true };
    bool m_running{ false };
    bool m_percentReverse{ false };
};

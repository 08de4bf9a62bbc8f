#pragma once

#include <climits>
#include <utility>
#include <vector>

#include <client/base/position.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>

// Where the static texts of one map draw stand. A creature's speech ends
// above its name and bars, and a text at a position already holding one
// ends above that one, so that no bubble covers a name or another bubble.
// Points and limits are in the view's pixels; the points handed out are in
// the static texts' own space (divided by their scale).
class StaticTextPlacement
{
public:
    static constexpr int NoLimit = INT_MAX;

    explicit StaticTextPlacement(float scale) : m_scale(scale > 0.0f ? scale : 1.0f) {}

    // The point to draw a text at whose bubble would stand at `point`, with
    // `speakerTop` the top of its speaker's name (or NoLimit).
    Point place(const Position& position, const Point& point, int speakerTop = NoLimit) const;
    // What `StaticText::drawText` drew at the position, in the texts' space.
    void drawn(const Position& position, const Rect& rect);

private:
    float m_scale;
    // The top of the highest text drawn at each position, in view pixels;
    // a map holds a few texts, so a list is searched.
    std::vector<std::pair<Position, int>> m_tops;
};

#include "uigraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/painter.h>
#include <framework/platform/platformwindow.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

namespace
{
    const Color LightGrey{ 192, 192, 192, 255 };

    int cutToInt(float value) { return static_cast<int>(value); }

    // Centres the rectangle vertically in the box, keeping its size.
    void centreIn(Rect& rect, const Rect& box) { rect.moveTo(rect.left(), box.top() + (box.bottom() - box.top()) / 2 - (rect.bottom() - rect.top()) / 2); }

    bool overlaps(const Rect& box, const Rect& other)
    {
        return box.right() >= other.left() && box.left() <= other.right() && box.bottom() >= other.top() && box.top() <= other.bottom();
    }
}

std::string UIGraph::formatValue(int64_t value)
{
    const std::string sign = value < 0 ? "-" : "";
    const int64_t a = value < 0 ? -value : value;
    if (a >= 1'000'000) {
        const float f = static_cast<float>(a) / 1'000'000.0f;
        if (f >= 100 || std::floor(f) == f)
            return fmt::format("{}{}KK", sign, static_cast<int64_t>(f));
        return fmt::format("{}{:.1f}KK", sign, f);
    }
    if (a >= 1000) {
        const float f = static_cast<float>(a) / 1000.0f;
        if (std::floor(f) == f)
            return fmt::format("{}{}K", sign, static_cast<int64_t>(f));
        return fmt::format("{}{:.1f}K", sign, f);
    }
    return fmt::format("{}{}", sign, a);
}

bool UIGraph::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "capacity", "show-info", "show-labels", "title" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIGraph::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "capacity")
            setCapacity(node->value<int32_t>());
        else if (tag == "title")
            setTitle(node->value<std::string>());
        else if (tag == "show-labels")
            setShowLabels(node->value<bool>());
        else if (tag == "show-info")
            setShowInfo(node->value<bool>());
    }
}

void UIGraph::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    m_needsUpdate = true;
}

void UIGraph::onLayoutUpdate()
{
    UIWidget::onLayoutUpdate();
    m_needsUpdate = true;
}

void UIGraph::onVisibilityChange(bool visible)
{
    UIWidget::onVisibilityChange(visible);
    m_needsUpdate = visible;
}

void UIGraph::clear()
{
    m_graphs.clear();
    m_needsUpdate = true;
}

size_t UIGraph::createGraph()
{
    m_graphs.emplace_back();
    return m_graphs.size();
}

bool UIGraph::checkIndex(size_t index, std::string_view function) const
{
    if (index >= 1 && index <= m_graphs.size())
        return true;
    g_logger.log(Fw::LogWarning, fmt::format("[UIGraph::{} ({})] Graph of index {} out of bounds.", function, getId(), index));
    return false;
}

void UIGraph::addValue(size_t index, int32_t value, bool ignoreSmallValues)
{
    if (index < 1 || index > m_graphs.size()) {
        g_logger.log(Fw::LogWarning, fmt::format("[UIGraph::addValue ({})] Graph of index {} out of bounds. Use:\n"
                                                 "    if graph:getGraphsCount() == 0 then\n"
                                                 "        graph:createGraph()\n"
                                                 "        graph:setLineWidth(1, 1)\n"
                                                 "        graph:setLineColor(1, \"#FF0000\")\n"
                                                 "    end\n"
                                                 "    graph:addValue(1,value)",
                                                 getId(), index));
        return;
    }
    Graph& graph = m_graphs[index - 1];
    if (ignoreSmallValues) {
        if (!graph.values.empty() && graph.values.back() <= 2 && value <= 2) {
            if (++m_smallValueCount <= 10)
                return;
        }
        m_smallValueCount = 0;
    }
    graph.values.push_back(value);
    while (graph.values.size() > static_cast<uint64_t>(m_capacity))
        graph.values.pop_front();
    m_needsUpdate = true;
}

void UIGraph::setCapacity(int32_t capacity)
{
    // Compared as unsigned when values are added: 0 keeps nothing, a negative
    // capacity never trims.
    m_capacity = capacity;
    m_needsUpdate = true;
}

void UIGraph::setLineWidth(size_t index, int32_t width)
{
    if (!checkIndex(index, "setLineWidth"))
        return;
    m_graphs[index - 1].lineWidth = width;
    m_needsUpdate = true;
}

void UIGraph::setLineColor(size_t index, const Color& color)
{
    if (checkIndex(index, "setLineColor"))
        m_graphs[index - 1].lineColor = color;
}

void UIGraph::setInfoText(size_t index, const std::string& text)
{
    if (checkIndex(index, "setInfoText"))
        m_graphs[index - 1].infoLabel = text;
}

void UIGraph::setInfoLineColor(size_t index, const Color& color)
{
    if (checkIndex(index, "setInfoLineColor"))
        m_graphs[index - 1].infoLineColor = color;
}

void UIGraph::setTextBackground(size_t index, const Color& color)
{
    if (checkIndex(index, "setTextBackground"))
        m_graphs[index - 1].textBackground = color;
}

void UIGraph::setGraphVisible(size_t index, bool visible)
{
    if (checkIndex(index, "setGraphVisible"))
        m_graphs[index - 1].visible = visible;
}

namespace
{
    struct Range
    {
        float min;
        float range;
    };

    Range rangeOf(const std::deque<int32_t>& values)
    {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const float min = static_cast<float>(*low);
        const float range = static_cast<float>(*high) - min;
        return { min, range == 0 ? 1.0f : range };
    }

    float stepOf(const Rect& padding, size_t count) { return static_cast<float>(padding.width()) / static_cast<float>(std::max<size_t>(count, 2) - 1); }
}

void UIGraph::updateGraph()
{
    if (m_graphs.empty()) {
        m_minimumLabel = "0";
        m_maximumLabel = "1";
        m_averageLabel = "0.5";
        m_needsUpdate = false;
        return;
    }
    const Rect padding = getPaddingRect();
    const auto l = static_cast<float>(padding.left());
    const auto t = static_cast<float>(padding.top());
    const auto h = static_cast<float>(padding.height());
    const Graph* lastWithValues = nullptr;
    for (Graph& graph : m_graphs) {
        graph.points.clear();
        if (graph.values.empty())
            continue;
        const auto [min, range] = rangeOf(graph.values);
        const float step = stepOf(padding, graph.values.size());
        for (size_t i = 0; i < graph.values.size(); ++i) {
            const float v = static_cast<float>(graph.values[i]);
            graph.points.emplace_back(cutToInt(static_cast<float>(i) * step + l), cutToInt(t + h - (v - min) / range * h));
        }
        lastWithValues = &graph;
    }
    if (lastWithValues) {
        const auto [low, high] = std::minmax_element(lastWithValues->values.begin(), lastWithValues->values.end());
        m_minimumLabel = formatValue(*low);
        m_maximumLabel = formatValue(*high);
    } else {
        m_minimumLabel = "0";
        m_maximumLabel = "1";
    }
    const Graph& first = m_graphs.front();
    if (!first.values.empty()) {
        float sum = 0;
        for (const int32_t v : first.values)
            sum += static_cast<float>(v);
        m_averageLabel = formatValue(static_cast<int64_t>(sum / static_cast<float>(first.values.size())));
    } else {
        m_averageLabel = "0.5";
    }
    m_needsUpdate = false;
}

bool UIGraph::updateGraphInfo(Graph& graph, int mouseX)
{
    if (graph.values.empty())
        return false;
    const Rect padding = getPaddingRect();
    const int n = static_cast<int>(graph.values.size());
    const float step = stepOf(padding, graph.values.size());
    // A padding rectangle of no width gives a step of 0: every point lies on its left edge.
    const float position = step > 0 ? static_cast<float>(mouseX - padding.left()) / step + 0.5f : 0.0f;
    const int idx = std::clamp(cutToInt(position), 0, n - 1);
    if (idx == graph.infoIndex)
        return false;
    graph.infoIndex = idx;

    const auto [min, range] = rangeOf(graph.values);
    const float v = static_cast<float>(graph.values[idx]);
    const float x = static_cast<float>(idx) * step + static_cast<float>(padding.left());
    const int lineX = cutToInt(x);
    graph.infoLine = Rect::fromEdges(lineX, padding.top(), lineX, padding.bottom());
    graph.infoText = fmt::format("{} {}", graph.infoLabel, formatValue(graph.values[idx]));
    const auto h = static_cast<float>(padding.height());
    const float y = static_cast<float>(padding.top()) + h - (v - min) / range * h;

    const Size textSize = getFontPtr() ? getFontPtr()->measureText(graph.infoText) : Size(0, 0);
    const int width = textSize.width();
    const int height = textSize.height();
    const int boxTop = cutToInt(y - static_cast<float>(height + 8) / 2);
    int boxLeft = 0;
    int boxRight = 0;
    if (x >= static_cast<float>(padding.left() + (padding.right() - padding.left()) / 2)) {
        boxRight = cutToInt(x - 10);
        boxLeft = boxRight - width - 23;
    } else {
        boxLeft = cutToInt(x + 10);
        boxRight = boxLeft + width + 23;
    }
    graph.infoBox = Rect::fromEdges(boxLeft, boxTop, boxRight, boxTop + height + 7);
    const int textTop = boxTop + (height + 7) / 2 - (height - 1) / 2;
    graph.infoTextRect = Rect::fromEdges(boxRight - width - 3, textTop, boxRight - 4, textTop + height - 1);
    graph.colorSquare = Rect(cutToInt(static_cast<float>(boxLeft) + static_cast<float>(height - 2) / 2), boxTop + (height + 7) / 2 - 4, 10, 10);
    graph.innerMarker = Rect(cutToInt(x - 3), cutToInt(y - 3), 5, 5);
    graph.outerMarker = graph.innerMarker.expanded(1);
    graph.savedInfoBox = graph.infoBox;
    return true;
}

void UIGraph::arrangeInfoBoxes()
{
    const Rect padding = getPaddingRect();
    for (size_t i = 0; i < m_graphs.size(); ++i) {
        Graph& graph = m_graphs[i];
        Rect box = graph.savedInfoBox;
        auto moveBy = [&](int dy) {
            box.translate(0, dy);
            centreIn(graph.infoTextRect, box);
            centreIn(graph.colorSquare, box);
        };
        moveBy(0);
        for (size_t j = 0; j < m_graphs.size(); ++j) {
            if (j == i)
                continue;
            const Rect other = j < i ? m_graphs[j].infoBox : invalidRect();
            if (overlaps(box, other))
                moveBy(other.top() - 2 - box.bottom());
            if (box.top() < padding.top())
                moveBy(padding.top() - box.top());
            if (overlaps(box, other))
                moveBy(other.bottom() + 2 - box.top());
            if (box.bottom() > padding.bottom())
                moveBy(padding.bottom() - box.bottom());
        }
        graph.infoBox = box;
    }
}

void UIGraph::drawLabel(const std::string& text, const Point& anchor) const
{
    struct Pass
    {
        Point offset;
        Color color;
    };
    static const Pass passes[] = {
        { { -1, -1 }, { 0, 0, 0, 200 } }, { { 1, -1 }, { 0, 0, 0, 200 } }, { { -1, 1 }, { 0, 0, 0, 200 } }, { { 1, 1 }, { 0, 0, 0, 200 } },
        { { 0, -1 }, { 0, 0, 0, 150 } }, { { 0, 1 }, { 0, 0, 0, 150 } }, { { -1, 0 }, { 0, 0, 0, 150 } }, { { 1, 0 }, { 0, 0, 0, 150 } },
        { { 0, 0 }, LightGrey },
    };
    g_atlas.pushTransformMatrix();
    g_atlas.rotate(anchor.x, anchor.y, -std::numbers::pi_v<float> / 2);
    const Rect rect = Rect::fromEdges(anchor.x - 50, anchor.y - 8, anchor.x + 49, anchor.y + 7);
    for (const Pass& pass : passes)
        getFontPtr()->drawText(text, rect.translated(pass.offset), pass.color, Fw::AlignCenter);
    g_atlas.popTransformMatrix();
}

void UIGraph::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    if (getBackgroundColor().a() > 0.003f)
        drawBackground(getRect());
    drawImage(getRect());
    if (m_needsUpdate && getRect().isValid())
        updateGraph();

    if (!m_graphs.empty()) {
        for (const Graph& graph : m_graphs) {
            if (!graph.visible)
                continue;
            g_atlas.addAction([points = graph.points, width = graph.lineWidth, color = graph.lineColor] {
                // Main thread only: one buffer for every curve, grown as needed.
                static std::vector<float> vertices;
                vertices.clear();
                for (const Point& point : points) {
                    vertices.push_back(static_cast<float>(point.x));
                    vertices.push_back(static_cast<float>(point.y));
                }
                g_painter->setColor(color);
                g_painter->drawLine(vertices.data(), static_cast<int>(points.size()), width);
            });
        }

        const bool showInfo = m_showInfo && isHovered();
        bool hoverChanged = false;
        if (showInfo) {
            const int mouseX = g_window.getMousePosition().x;
            for (Graph& graph : m_graphs) {
                if (!graph.visible)
                    continue;
                hoverChanged |= updateGraphInfo(graph, mouseX);
                g_atlas.addAction([line = graph.infoLine, color = graph.infoLineColor] {
                    const float vertices[] = { static_cast<float>(line.left()), static_cast<float>(line.top()),
                                               static_cast<float>(line.right()), static_cast<float>(line.bottom()) };
                    g_painter->setColor(color);
                    g_painter->drawLine(vertices, 2, 1);
                });
            }
        }
        if (hoverChanged)
            arrangeInfoBoxes();
        if (showInfo) {
            for (const Graph& graph : m_graphs) {
                if (!graph.visible)
                    continue;
                g_atlas.addFilledRect(graph.outerMarker, Color::white);
                g_atlas.addFilledRect(graph.innerMarker, graph.lineColor);
            }
            for (const Graph& graph : m_graphs) {
                if (!graph.visible)
                    continue;
                g_atlas.addFilledRect(graph.infoBox, graph.textBackground);
                g_atlas.addFilledRect(graph.colorSquare, graph.lineColor);
                if (getFontPtr())
                    getFontPtr()->drawText(graph.infoText, graph.infoTextRect, LightGrey, Fw::AlignLeftCenter);
            }
        }
        const Rect padding = getPaddingRect();
        if (!m_title.empty() && getFontPtr())
            getFontPtr()->drawText(m_title, padding, LightGrey, Fw::AlignTopCenter);
        if (m_showLabels && getFontPtr()) {
            drawLabel(m_maximumLabel, { padding.left() - 10, padding.top() });
            drawLabel(m_minimumLabel, { padding.left() - 10, padding.bottom() });
            drawLabel(m_averageLabel, { padding.left() - 10, padding.top() + (padding.bottom() - padding.top()) / 2 });
        }
    }
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

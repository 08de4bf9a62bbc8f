#pragma once

#include <string_view>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/ui/uiwidget.h>

// Line graphs of integer samples: each graph keeps its newest values up to a
// shared capacity and spans the padding rectangle scaled to its own range,
// with rotated range labels, a title and a hover read-out per graph.
// Scripts address the graphs by 1-based index.
class UIGraph : public UIWidget
{
public:
    struct Graph
    {
        std::vector<Point> points;
        std::deque<int32_t> values;
        Rect infoLine = Rect::fromEdges(0, 0, 0, 0);
        Rect savedInfoBox = invalidRect();
        Rect infoBox = invalidRect();
        Rect infoTextRect = invalidRect();
        Rect colorSquare{ 0, 0, 10, 10 };
        Rect innerMarker{ 0, 0, 5, 5 };
        Rect outerMarker{ 0, 0, 7, 7 };
        std::string infoText;
        std::string infoLabel{ "Value: " };
        Color infoLineColor{ Color::white };
        Color textBackground{ 0, 0, 0, 100 };
        Color lineColor{ Color::white };
        int32_t lineWidth{ 1 };
        int32_t infoIndex{ -1 };
        bool visible{ true };
    };

    // Left 0, top 0, right -1, bottom -1.
    static Rect invalidRect() { return Rect::fromEdges(0, 0, -1, -1); }
    // "999", "1.5K", "2K", "2.5KK", "150KK", "-2.5K".
    static std::string formatValue(int64_t value);

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onLayoutUpdate() override;
    void onVisibilityChange(bool visible) override;

    void clear();
    size_t createGraph();
    size_t getGraphsCount() const { return m_graphs.size(); }
    void addValue(size_t index, int32_t value, bool ignoreSmallValues = false);
    // At least one value per graph.
    void setCapacity(int32_t capacity);
    void setTitle(const std::string& title) { m_title = title; }
    void setShowLabels(bool show) { m_showLabels = show; }
    void setShowInfo(bool show) { m_showInfo = show; }
    void setLineWidth(size_t index, int32_t width);
    void setLineColor(size_t index, const Color& color);
    void setInfoText(size_t index, const std::string& text);
    void setInfoLineColor(size_t index, const Color& color);
    void setTextBackground(size_t index, const Color& color);
    void setGraphVisible(size_t index, bool visible);

    // What the drawing reads; the tests look at it too.
    const Graph& graph(size_t index) const { return m_graphs.at(index - 1); }
    const std::string& getMinimumLabel() const { return m_minimumLabel; }
    const std::string& getMaximumLabel() const { return m_maximumLabel; }
    const std::string& getAverageLabel() const { return m_averageLabel; }
    bool needsUpdate() const { return m_needsUpdate; }

    void updateGraph();
    // Returns whether the index under the mouse changed.
    bool updateGraphInfo(Graph& graph, int mouseX);
    void arrangeInfoBoxes();

private:
    bool checkIndex(size_t index, std::string_view function) const;
    void drawLabel(const std::string& text, const Point& anchor) const;

    std::string m_minimumLabel;
    std::string m_maximumLabel;
    std::string m_averageLabel;
    std::string m_title;
    bool m_showLabels{ true };
    bool m_showInfo{ true };
    bool m_needsUpdate{ false };
    int64_t m_capacity{ 100 };
    uint64_t m_smallValueCount{ 0 };
    std::vector<Graph> m_graphs;
};

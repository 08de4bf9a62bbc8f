#pragma once

#include <cstdint>

#include <framework/core/size.h>

#include "uilayout.h"

// Places the visible children in equal cells, row by row. Values stored in
// 8 or 16 bits are clamped to their range, never wrapped.
class UIGridLayout : public UILayout
{
public:
    explicit UIGridLayout(UIWidgetPtr parentWidget);

    void applyStyle(const QVMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr&) override { update(); }
    void removeWidget(const UIWidgetPtr&) override { update(); }

    void setCellSize(const Size& size);
    void setCellWidth(int width);
    void setCellHeight(int height);
    void setCellSpacing(int spacing);
    void setNumColumns(int columns);
    void setNumLines(int lines);
    void setAutoSpacing(bool autoSpacing);
    void setFitChildren(bool fitChildren);
    void setFlow(bool flow);

    Size getCellSize() const { return m_cellSize; }
    int getCellSpacing() const { return m_cellSpacing; }
    int getNumColumns() const { return m_numColumns; }
    int getNumLines() const { return m_numLines; }
    bool isAutoSpacing() const { return m_autoSpacing; }
    bool isFitChildren() const { return m_fitChildren; }
    bool isFlow() const { return m_flow; }

    bool isUIGridLayout() const override { return true; }

protected:
    bool internalUpdate() override;

private:
    Size m_cellSize{ 16, 16 };
    uint8_t m_cellSpacing{ 0 };
    uint8_t m_numColumns{ 1 };
    uint16_t m_numLines{ 0 };
    bool m_autoSpacing{ false };
    bool m_fitChildren{ false };
    bool m_flow{ false };
};

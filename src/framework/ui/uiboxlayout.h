#pragma once

#include <cstdint>

#include "uilayout.h"

// The common part of the layouts that stack their visible children one after
// another along one axis, from its start or from its far end.
class UIBoxLayout : public UILayout
{
public:
    enum class Axis : uint8_t
    {
        Horizontal,
        Vertical
    };

    UIBoxLayout(UIWidgetPtr parentWidget, Axis axis);

    void applyStyle(const QVMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr&) override { update(); }
    void removeWidget(const UIWidgetPtr&) override { update(); }

    // Kept in 8 bits: values outside -128..127 are clamped, never wrapped.
    void setSpacing(int spacing);
    void setFitChildren(bool fitChildren);
    int getSpacing() const { return m_spacing; }
    bool isFitChildren() const { return m_fitChildren; }

    bool isUIBoxLayout() const override { return true; }

protected:
    bool internalUpdate() override;

    void setAlignToEnd(bool alignToEnd);
    bool isAlignToEnd() const { return m_alignToEnd; }

    bool m_fitChildren{ false };
    int8_t m_spacing{ 0 };

private:
    Axis m_axis;
    bool m_alignToEnd{ false };
};

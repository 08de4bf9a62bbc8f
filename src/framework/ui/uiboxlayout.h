#pragma once

#include <cstdint>

#include "uilayout.h"

// The common part of the layouts that stack their visible children one after another.
class UIBoxLayout : public UILayout
{
public:
    explicit UIBoxLayout(UIWidgetPtr parentWidget);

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
    bool m_fitChildren{ false };
    int8_t m_spacing{ 0 };
};

#pragma once

#include <utility>

#include "uiboxlayout.h"

// Stacks the visible children from left to right, or from the right leftwards.
class UIHorizontalLayout : public UIBoxLayout
{
public:
    explicit UIHorizontalLayout(UIWidgetPtr parentWidget) : UIBoxLayout(std::move(parentWidget), Axis::Horizontal) {}

    void setAlignRight(bool alignRight) { setAlignToEnd(alignRight); }
    bool isAlignRight() const { return isAlignToEnd(); }

    bool isUIHorizontalLayout() const override { return true; }
};

#pragma once

#include "uiboxlayout.h"

// Stacks the visible children from left to right, or from the right leftwards.
class UIHorizontalLayout : public UIBoxLayout
{
public:
    explicit UIHorizontalLayout(UIWidgetPtr parentWidget);

    void applyStyle(const QVMLNodePtr& styleNode) override;
    void setAlignRight(bool alignRight);
    bool isAlignRight() const { return m_alignRight; }

    bool isUIHorizontalLayout() const override { return true; }

protected:
    bool internalUpdate() override;

private:
    bool m_alignRight{ false };
};

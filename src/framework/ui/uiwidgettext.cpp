// The widget's text layer.

#include "uiwidget.h"

void UIWidget::drawText(const Rect&) {}

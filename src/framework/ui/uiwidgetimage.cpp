// The widget's image and icon layers.

#include "uiwidget.h"

void UIWidget::drawImage(const Rect&) {}

void UIWidget::drawIcon(const Rect&) {}

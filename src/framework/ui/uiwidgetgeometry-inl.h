// UIWidget's inline bodies of its geometry: the rectangle, size limits,
// margins, paddings and layouts (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline void UIWidget::resize(int width, int height) { setRect(Rect(m_rect.topLeft(), Size(width, height))); }
inline void UIWidget::setSize(const Size& size) { setRect(Rect(m_rect.topLeft(), size)); }
inline const Rect& UIWidget::getRect() const { return m_rect; }
inline int UIWidget::getX() const { return m_rect.x(); }
inline int UIWidget::getY() const { return m_rect.y(); }
inline int UIWidget::getWidth() const { return m_rect.width(); }
inline int UIWidget::getHeight() const { return m_rect.height(); }
inline Size UIWidget::getSize() const { return m_rect.size(); }
inline Point UIWidget::getPosition() const { return m_rect.topLeft(); }
inline bool UIWidget::containsPoint(const Point& point) const { return m_rect.contains(point); }
inline int UIWidget::getMinWidth() const { return m_minSize.width(); }
inline int UIWidget::getMaxWidth() const { return m_maxSize.width(); }
inline int UIWidget::getMinHeight() const { return m_minSize.height(); }
inline int UIWidget::getMaxHeight() const { return m_maxSize.height(); }
inline int UIWidget::getMarginTop() const { return m_margin.top; }
inline int UIWidget::getMarginRight() const { return m_margin.right; }
inline int UIWidget::getMarginBottom() const { return m_margin.bottom; }
inline int UIWidget::getMarginLeft() const { return m_margin.left; }
inline int UIWidget::getPaddingTop() const { return m_padding.top; }
inline int UIWidget::getPaddingRight() const { return m_padding.right; }
inline int UIWidget::getPaddingBottom() const { return m_padding.bottom; }
inline int UIWidget::getPaddingLeft() const { return m_padding.left; }
inline Fw::AlignmentFlag UIWidget::getTextAlign() const { return m_textAlign; }
inline UILayoutPtr UIWidget::getLayout() const { return m_layout; }
inline void UIWidget::applyLimits() { setRect(m_rect); }

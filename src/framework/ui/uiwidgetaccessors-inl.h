// UIWidget's inline bodies of the script accessors: the small reads and
// rules the bindings reach (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline void UIWidget::setDisabled(bool disabled) { setEnabled(!disabled); }
inline void UIWidget::disable() { setEnabled(false); }
inline void UIWidget::enable() { setEnabled(true); }
inline void UIWidget::rotate(float degrees) { setRotation(degrees); }
inline bool UIWidget::isEffectivelyVisible() const { return isVisible() || m_display != Css::DisplayNone; }
inline bool UIWidget::isFirstOnStyle() const { return hasProp(PropFirstOnStyle); }
inline bool UIWidget::hasChildren() const { return !m_children.empty(); }
inline UIWidgetList UIWidget::getReverseChildren() const { return { m_children.rbegin(), m_children.rend() }; }
inline UIWidgetPtr UIWidget::getFirstChild() const { return getChildByIndex(1); }
inline void UIWidget::setTop(int offset) { setPixelOffset(Css::EdgeTop, offset); }
inline void UIWidget::setRight(int offset) { setPixelOffset(Css::EdgeRight, offset); }
inline void UIWidget::setBottom(int offset) { setPixelOffset(Css::EdgeBottom, offset); }
inline void UIWidget::setLeft(int offset) { setPixelOffset(Css::EdgeLeft, offset); }
inline const Size& UIWidget::getMinSize() const { return m_minSize; }
inline const Size& UIWidget::getMaxSize() const { return m_maxSize; }
inline int UIWidget::getBackgroundOffsetX() const { return m_backgroundRect.x(); }
inline int UIWidget::getBackgroundOffsetY() const { return m_backgroundRect.y(); }
inline Point UIWidget::getBackgroundOffset() const { return m_backgroundRect.topLeft(); }
inline int UIWidget::getBackgroundWidth() const { return m_backgroundRect.width(); }
inline int UIWidget::getBackgroundHeight() const { return m_backgroundRect.height(); }
inline Size UIWidget::getBackgroundSize() const { return m_backgroundRect.size(); }
inline int UIWidget::getIconOffsetX() const { return m_iconOffset.x; }
inline int UIWidget::getIconOffsetY() const { return m_iconOffset.y; }
inline int UIWidget::getIconWidth() const { return m_iconRect.width(); }
inline int UIWidget::getIconHeight() const { return m_iconRect.height(); }
inline Size UIWidget::getIconSize() const { return m_iconRect.size(); }
inline int UIWidget::getImageOffsetX() const { return m_imageRect.x(); }
inline int UIWidget::getImageOffsetY() const { return m_imageRect.y(); }
inline Point UIWidget::getImageOffset() const { return m_imageRect.topLeft(); }
inline int UIWidget::getImageWidth() const { return m_imageRect.width(); }
inline int UIWidget::getImageHeight() const { return m_imageRect.height(); }
inline Size UIWidget::getImageSize() const { return m_imageRect.size(); }

// UIWidget's inline bodies of the tree: its children and focus, the queries
// over them and the insertion index of markup (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline const UIWidgetList& UIWidget::getChildren() const { return m_children; }
inline int32_t UIWidget::getChildCount() const { return static_cast<int32_t>(m_children.size()); }
inline UIWidgetPtr UIWidget::getFocusedChild() const { return m_focusedChild; }
inline const UIWidgetList& UIWidget::getLockedChildren() const { return m_lockedChildren; }
inline bool UIWidget::containsMarginPoint(const Point& point) const { return getMarginRect().contains(point); }
inline bool UIWidget::containsPaddingPoint(const Point& point) const { return getPaddingRect().contains(point); }
inline UIWidgetPtr UIWidget::getLastChild() const { return getChildByIndex(-1); }
inline bool UIWidget::isChildHovered() const { return getHoveredChild() != nullptr; }
inline bool UIWidget::hasAnchoredLayout() const { return getAnchoredLayout() != nullptr; }
inline void UIWidget::setInsertionIndex(int32_t index) { m_insertionIndex = index; }
inline int32_t UIWidget::getInsertionIndex() const { return m_insertionIndex; }
inline UIWidgetPtr UIWidget::selfConst() const { return std::static_pointer_cast<UIWidget>(std::const_pointer_cast<LuaObject>(weak_from_this().lock())); }

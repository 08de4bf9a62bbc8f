// UIWidget's inline bodies of its identity, flags, sounds, states and
// properties, and of its style's reads (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline UIWidgetPtr UIWidget::selfPtr() { return sharedFromThis<UIWidget>(); }
inline bool UIWidget::isDestroyed() const { return hasProp(PropDestroyed); }
inline const std::string& UIWidget::getId() const { return m_id; }
inline const std::string& UIWidget::getSource() const { return m_source; }
inline UIWidgetPtr UIWidget::getParent() const { return m_parent; }
inline void UIWidget::setOn(bool on) { setState(Fw::OnState, on); }
inline void UIWidget::setPhantom(bool phantom) { setProp(PropPhantom, phantom); }
inline void UIWidget::setDraggable(bool draggable) { setProp(PropDraggable, draggable); }
inline void UIWidget::setClipping(bool clipping) { setProp(PropClipping, clipping); }
inline void UIWidget::setLastFocusReason(Fw::FocusReason reason) { m_lastFocusReason = reason; }
inline void UIWidget::setAutoFocusPolicy(Fw::AutoFocusPolicy policy) { m_autoFocusPolicy = policy; }
inline void UIWidget::show() { setVisible(true); }
inline void UIWidget::hide() { setVisible(false); }
inline bool UIWidget::isExplicitlyEnabled() const { return hasProp(PropEnabled); }
inline bool UIWidget::isExplicitlyVisible() const { return hasProp(PropVisible); }
inline bool UIWidget::isFocusable() const { return hasProp(PropFocusable); }
inline bool UIWidget::isPhantom() const { return hasProp(PropPhantom); }
inline bool UIWidget::isDraggable() const { return hasProp(PropDraggable); }
inline bool UIWidget::isFixedSize() const { return hasProp(PropFixedSize); }

inline bool UIWidget::isClipping() const
{
    return hasProp(PropClipping) || (isOnHtml() && (m_overflow == Css::OverflowScroll || m_overflow == Css::OverflowClip));
}

inline Fw::FocusReason UIWidget::getLastFocusReason() const { return m_lastFocusReason; }
inline Fw::AutoFocusPolicy UIWidget::getAutoFocusPolicy() const { return m_autoFocusPolicy; }
inline const Point& UIWidget::getVirtualOffset() const { return m_virtualOffset; }
inline const Point& UIWidget::getLastClickPosition() const { return m_lastClickPosition; }
inline uint16_t UIWidget::getAutoRepeatDelay() const { return m_autoRepeatDelay; }
inline void UIWidget::setAutoRepeatDelay(int delay) { m_autoRepeatDelay = static_cast<uint16_t>(delay); }
inline void UIWidget::setClickSound(int32_t soundId) { addSound(SoundClick, soundId); }
inline bool UIWidget::hasState(int32_t state) const { return state != Fw::InvalidState && (m_states & static_cast<uint32_t>(state)) != 0; }
inline uint64_t UIWidget::getParentStateReads() { return s_parentStateReads; }

inline void UIWidget::setProp(uint64_t flags, bool on)
{
    const uint64_t props = on ? (m_props | flags) : (m_props & ~flags);
    if (((props ^ m_props) & DrawnProps) != 0)
        lookChanged();
    m_props = props;
}

inline bool UIWidget::hasProp(uint64_t flags) const { return (m_props & flags) != 0; }
inline uint32_t UIWidget::getStates() const { return m_states; }
inline bool UIWidget::isActive() const { return hasState(Fw::ActiveState); }
inline bool UIWidget::isFocused() const { return hasState(Fw::FocusState); }
inline bool UIWidget::isPressed() const { return hasState(Fw::PressedState); }
inline bool UIWidget::isDisabled() const { return hasState(Fw::DisabledState); }
inline bool UIWidget::isEnabled() const { return !hasState(Fw::DisabledState); }
inline bool UIWidget::isChecked() const { return hasState(Fw::CheckedState); }
inline bool UIWidget::isOn() const { return hasState(Fw::OnState); }
inline bool UIWidget::isFirst() const { return hasState(Fw::FirstState); }
inline bool UIWidget::isMiddle() const { return hasState(Fw::MiddleState); }
inline bool UIWidget::isLast() const { return hasState(Fw::LastState); }
inline bool UIWidget::isAlternate() const { return hasState(Fw::AlternateState); }
inline bool UIWidget::isDragging() const { return hasState(Fw::DraggingState); }
inline bool UIWidget::isHidden() const { return hasState(Fw::HiddenState); }
inline bool UIWidget::isVisible() const { return !hasState(Fw::HiddenState); }
inline bool UIWidget::isHovered(bool includeChildren) const { return hasState(Fw::HoverState) || (includeChildren && isChildHovered()); }
inline QVMLNodePtr UIWidget::getStateStyle() const { return m_stateStyle; }
inline void UIWidget::parseCustomStyle(const QVMLNodePtr&) {}

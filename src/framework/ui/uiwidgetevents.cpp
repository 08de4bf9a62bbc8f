// The widget's event operations: native work first, then the Lua field of the same name.

#include "uiwidget.h"

#include "uianchorlayout.h"
#include "uievents.h"
#include "uirepaint.h"
#include "texteventnames.h"

void UIWidget::onStyleApply(const std::string&, const QVMLNodePtr& styleNode)
{
    if (isDestroyed())
        return;
    if (const QVMLNodePtr idNode = styleNode->get("id"))
        setId(idNode->value<std::string>());
    parseBaseStyle(styleNode);
    parseImageStyle(styleNode);
    parseTextStyle(styleNode);
    parseCustomStyle(styleNode);
    uirepaint::request();
}

void UIWidget::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    if (hasProp(PropTextWrap) && (oldRect.width() != newRect.width() || oldRect.height() != newRect.height() || newRect.width() != m_textWrapWidth))
        updateText();

    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& child : children)
        if (!child->isAnchored() && !child->hasState(Fw::HiddenState))
            child->bindRectToParent();

    uievents::notify(*this, "onGeometryChange", newRect, oldRect);
    uirepaint::request();
}

void UIWidget::onLayoutUpdate() { uievents::notify(*this, "onLayoutUpdate"); }

void UIWidget::onFocusChange(bool focused, Fw::FocusReason reason) { uievents::notify(*this, "onFocusChange", focused, reason); }

void UIWidget::onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild, Fw::FocusReason reason)
{
    uievents::notify(*this, "onChildFocusChange", focusedChild, unfocusedChild, reason);
}

void UIWidget::onHoverChange(bool hovered) { uievents::notify(*this, "onHoverChange", hovered); }

void UIWidget::onVisibilityChange(bool visible)
{
    if (!isAnchored())
        bindRectToParent();
    uievents::notify(*this, "onVisibilityChange", visible);
}

bool UIWidget::onDragEnter(const Point& mousePos) { return uievents::decide(*this, "onDragEnter", mousePos); }

bool UIWidget::onDragLeave(UIWidgetPtr droppedWidget, const Point& mousePos) { return uievents::decide(*this, "onDragLeave", droppedWidget, mousePos); }

bool UIWidget::onDragMove(const Point& mousePos, const Point& mouseMoved) { return uievents::decide(*this, "onDragMove", mousePos, mouseMoved); }

bool UIWidget::onDrop(UIWidgetPtr draggedWidget, const Point& mousePos) { return uievents::decide(*this, "onDrop", draggedWidget, mousePos); }

bool UIWidget::onKeyText(std::string_view keyText) { return uievents::decide(*this, "onKeyText", keyText); }

bool UIWidget::onKeyDown(Fw::Key keyCode, int keyboardModifiers) { return uievents::decide(*this, "onKeyDown", keyCode, keyboardModifiers); }

bool UIWidget::onKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    return uievents::decide(*this, "onKeyPress", keyCode, keyboardModifiers, autoRepeatTicks);
}

bool UIWidget::onKeyUp(Fw::Key keyCode, int keyboardModifiers) { return uievents::decide(*this, "onKeyUp", keyCode, keyboardModifiers); }

bool UIWidget::onMousePress(const Point& mousePos, Fw::MouseButton button)
{
    if (button == Fw::MouseLeftButton) {
        if (m_clickTimer.isStopped() || m_clickTimer.ticksElapsed() > 200) {
            m_clickTimer.restart();
            m_lastClickPosition = mousePos;
        } else {
            // A second left press within 200 ms.
            if (onDoubleClick(mousePos))
                return true;
            m_clickTimer.stop();
            m_lastClickPosition = mousePos;
        }
    }
    return uievents::decide(*this, "onMousePress", mousePos, button);
}

bool UIWidget::onMouseRelease(const Point& mousePos, Fw::MouseButton button) { return uievents::decide(*this, "onMouseRelease", mousePos, button); }

bool UIWidget::onMouseMove(const Point& mousePos, const Point& mouseMoved) { return uievents::decide(*this, "onMouseMove", mousePos, mouseMoved); }

bool UIWidget::onMouseWheel(const Point& mousePos, Fw::MouseWheelDirection direction) { return uievents::decide(*this, "onMouseWheel", mousePos, direction); }

bool UIWidget::onClick(const Point& mousePos)
{
    playSound(SoundClick);
    if (hasEventListener(Fw::EventTextClick)) {
        if (const std::string text = getTextByPos(mousePos); !text.empty())
            uievents::notify(*this, "onTextClick", text, mousePos);
    }
    return uievents::decide(*this, "onClick", mousePos);
}

bool UIWidget::onDoubleClick(const Point& mousePos) { return uievents::decide(*this, "onDoubleClick", mousePos); }

void UIWidget::onTextHoverChange(std::string_view text, bool hovered) { uievents::notify(*this, "onTextHoverChange", text, hovered); }

void UIWidget::onTextChange(std::string_view text, std::string_view oldText) { uievents::notify(*this, "onTextChange", text, oldText); }

void UIWidget::onFontChange(std::string_view font) { uievents::notify(*this, "onFontChange", font); }

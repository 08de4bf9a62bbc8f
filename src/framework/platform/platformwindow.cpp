#include "platformwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/image.h>
#include <framework/stdext/logger.h>

namespace
{
    bool isModifierKey(Fw::Key keyCode)
    {
        return keyCode == Fw::KeyCtrl || keyCode == Fw::KeyShift || keyCode == Fw::KeyAlt || keyCode == Fw::KeyMeta;
    }

    uint32_t modifierBitsOf(Fw::Key keyCode)
    {
        switch (keyCode) {
            case Fw::KeyCtrl: return Fw::KeyboardCtrlHeldModifiers;
            case Fw::KeyShift: return Fw::KeyboardShiftModifier;
            case Fw::KeyAlt: return Fw::KeyboardAltModifier;
            case Fw::KeyMeta: return Fw::KeyboardMetaModifier;
            default: return 0;
        }
    }

    bool isKeyCode(int keyCode) { return keyCode >= 0 && keyCode < Fw::KeyCodeCount; }

    // A position outside the window while the mouse is captured reads as 0;
    // beyond the far edge it stops at the edge.
    int clampMouseCoordinate(int value, int limit)
    {
        if (value < 0 || value >= 0x7FFF)
            return 0;
        return std::min(value, std::max(limit, 0));
    }

    int scaleMouseCoordinate(int value, float density)
    {
        // A density that cannot divide leaves the coordinate unscaled.
        if (!(density > 0.0f) || !std::isfinite(density))
            return value;
        const double scaled = std::trunc(static_cast<double>(value) / static_cast<double>(density));
        return static_cast<int>(std::min(scaled, static_cast<double>(std::numeric_limits<int>::max())));
    }
}

PlatformWindow::PlatformWindow()
    : m_graphicsPoster([](Task task) { g_graphicsDispatcher.addEvent(std::move(task)); })
    , m_logicPoster([](Task task) { g_dispatcher.addEvent(std::move(task)); })
    , m_millis([] { return g_clock.millis(); })
{
}

void PlatformWindow::setGraphicsPoster(Poster poster)
{
    m_graphicsPoster = poster ? std::move(poster) : Poster([](Task task) { g_graphicsDispatcher.addEvent(std::move(task)); });
}

void PlatformWindow::setLogicPoster(Poster poster)
{
    m_logicPoster = poster ? std::move(poster) : Poster([](Task task) { g_dispatcher.addEvent(std::move(task)); });
}

void PlatformWindow::setMillisSource(MillisSource source)
{
    m_millis = source ? std::move(source) : MillisSource([] { return g_clock.millis(); });
}

int PlatformWindow::loadMouseCursor(const std::string& file, const Point& hotSpot)
{
    const ImagePtr image = Image::load(file);
    if (!image) {
        g_logger.traceError("unable to load cursor image file {}", file);
        return -1;
    }
    if (image->getChannels() != 4) {
        g_logger.error("The cursor image must have 4 channels");
        return -1;
    }
    return internalLoadMouseCursor(image, hotSpot);
}

bool PlatformWindow::isKeyPressed(int keyCode) const
{
    return isKeyCode(keyCode) && m_keys[keyCode].pressed.load(std::memory_order_relaxed);
}

bool PlatformWindow::isMouseButtonPressed(int button) const
{
    const uint32_t state = getMouseButtonState();
    if (button == Fw::MouseNoButton)
        return state != 0;
    if (button < 0 || button >= 32)
        return false;
    return (state & (1u << button)) != 0;
}

void PlatformWindow::setKeyDelay(int keyCode, int delay)
{
    if (!isKeyCode(keyCode))
        return;
    m_keys[keyCode].delay.store(static_cast<uint8_t>(delay), std::memory_order_relaxed);
}

int PlatformWindow::getKeyDelay(int keyCode) const
{
    return isKeyCode(keyCode) ? m_keys[keyCode].delay.load(std::memory_order_relaxed) : 0;
}

void PlatformWindow::setKeyboardModifiers(uint32_t modifiers)
{
    m_inputEvent.keyboardModifiers = modifiers;
    publishModifiers();
}

void PlatformWindow::deliverInputEvent()
{
    if (m_onInputEvent)
        m_onInputEvent(m_inputEvent);
}

void PlatformWindow::processKeyDown(Fw::Key keyCode)
{
    if (keyCode == Fw::KeyUnknown || !isKeyCode(keyCode))
        return;
    if (isModifierKey(keyCode)) {
        m_inputEvent.keyboardModifiers |= modifierBitsOf(keyCode);
        publishModifiers();
        return;
    }

    KeyState& key = m_keys[keyCode];
    // The system's own repetition is ignored; fireKeysPress repeats.
    if (key.pressed.load(std::memory_order_relaxed))
        return;
    key.pressed.store(true, std::memory_order_relaxed);
    key.lastPress = -1;

    m_inputEvent.reset(Fw::KeyDownInputEvent);
    m_inputEvent.keyCode = keyCode;
    if (!m_onInputEvent)
        return;
    m_onInputEvent(m_inputEvent);

    m_inputEvent.reset(Fw::KeyPressInputEvent);
    m_inputEvent.keyCode = keyCode;
    key.firstPress = key.lastPress = millis();
    m_onInputEvent(m_inputEvent);
}

void PlatformWindow::releaseKey(Fw::Key keyCode)
{
    KeyState& key = m_keys[keyCode];
    if (!key.pressed.load(std::memory_order_relaxed))
        return;
    key.pressed.store(false, std::memory_order_relaxed);
    if (m_onInputEvent) {
        m_inputEvent.reset(Fw::KeyUpInputEvent);
        m_inputEvent.keyCode = keyCode;
        m_onInputEvent(m_inputEvent);
    }
}

void PlatformWindow::processKeyUp(Fw::Key keyCode)
{
    if (keyCode == Fw::KeyUnknown || !isKeyCode(keyCode))
        return;
    if (isModifierKey(keyCode)) {
        m_inputEvent.keyboardModifiers &= ~modifierBitsOf(keyCode);
        publishModifiers();
        return;
    }
    // Keypad keys held across a Num Lock change would otherwise never be released.
    if (keyCode == Fw::KeyNumLock) {
        for (int code = Fw::KeyNumpad0; code <= Fw::KeyNumpad9; ++code)
            releaseKey(static_cast<Fw::Key>(code));
    }
    releaseKey(keyCode);
}

void PlatformWindow::releaseAllKeys()
{
    for (int code = 0; code < Fw::KeyCodeCount; ++code)
        releaseKey(static_cast<Fw::Key>(code));
    m_inputEvent.keyboardModifiers = Fw::KeyboardNoModifier;
    publishModifiers();
    m_mouseButtonState.store(0, std::memory_order_relaxed);
}

void PlatformWindow::processKeyText(uint8_t character)
{
    m_inputEvent.reset(Fw::KeyTextInputEvent);
    m_inputEvent.keyText.assign(1, static_cast<char>(character));
    deliverInputEvent();
}

void PlatformWindow::processMouseMove(int x, int y)
{
    const Size size = getSize();
    const float density = getDisplayDensity();
    const Point pos(scaleMouseCoordinate(clampMouseCoordinate(x, size.width()), density),
                    scaleMouseCoordinate(clampMouseCoordinate(y, size.height()), density));
    m_inputEvent.reset(Fw::MouseMoveInputEvent);
    m_inputEvent.mouseMoved = pos - m_inputEvent.mousePos;
    m_inputEvent.mousePos = pos;
    m_mousePosition.set(pos);
    deliverInputEvent();
}

void PlatformWindow::processMousePress(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MousePressInputEvent);
    m_inputEvent.mouseButton = button;
    m_mouseButtonState.fetch_or(1u << button, std::memory_order_relaxed);
    deliverInputEvent();
}

void PlatformWindow::processMouseRelease(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MouseReleaseInputEvent);
    m_inputEvent.mouseButton = button;
    deliverInputEvent();
    // Cleared after the release was handled on the logic thread, so its
    // handlers still see the button held.
    postLogic([this, button] { m_mouseButtonState.fetch_and(~(1u << button), std::memory_order_relaxed); });
}

void PlatformWindow::processMouseWheel(Fw::MouseWheelDirection direction)
{
    m_inputEvent.reset(Fw::MouseWheelInputEvent);
    m_inputEvent.wheelDirection = direction;
    m_inputEvent.mouseButton = Fw::MouseMidButton;
    deliverInputEvent();
}

void PlatformWindow::processSizeChange(SizeChange change, const Size& size)
{
    bool forced = false;
    switch (change) {
        case SizeChange::Restored:
            m_maximized = false;
            m_visible = true;
            forced = true;
            break;
        case SizeChange::Minimized:
            m_visible = false;
            break;
        case SizeChange::Maximized:
            m_maximized = true;
            m_visible = true;
            forced = true;
            break;
        case SizeChange::Other:
            break;
    }

    const Size newSize(std::clamp(size.width(), MinimumWindowSide, MaximumWindowWidth),
                       std::clamp(size.height(), MinimumWindowSide, MaximumWindowHeight));
    if (isVisible() && (forced || newSize != getSize())) {
        m_size.set(newSize);
        if (m_onResize)
            m_onResize(newSize);
    }
}

void PlatformWindow::processFocus(bool focused)
{
    m_focused = focused;
    releaseAllKeys();
}

void PlatformWindow::processClose()
{
    if (m_onClose)
        m_onClose();
}

void PlatformWindow::notifyInputListeners()
{
    for (const auto& listener : m_inputListeners)
        listener(m_inputEvent);
}

void PlatformWindow::fireKeysPress()
{
    const int64_t now = millis();
    if (now - m_lastRepeatStep < KeyRepeatStep)
        return;
    m_lastRepeatStep = now;

    for (int code = 0; code < Fw::KeyCodeCount; ++code) {
        KeyState& key = m_keys[code];
        if (!key.pressed.load(std::memory_order_relaxed) || now - key.lastPress < key.delay.load(std::memory_order_relaxed))
            continue;
        if (m_onInputEvent) {
            m_inputEvent.reset(Fw::KeyPressInputEvent);
            m_inputEvent.keyCode = static_cast<Fw::Key>(code);
            m_inputEvent.autoRepeatTicks = static_cast<int32_t>(now - key.firstPress);
            m_onInputEvent(m_inputEvent);
        }
        key.lastPress = now;
    }
}

bool PlatformWindow::canShowMessageBox()
{
    const char* underTest = std::getenv("BRISQUEL_UNDER_TEST");
    if (underTest && *underTest)
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string PlatformWindow::fatalErrorText(std::string_view message, const std::deque<LogMessage>& log)
{
    // The fatal line is often only the conclusion ("Unable to run script
    // init.lua!"); the error logged just before it says why.
    std::string text(message);
    if (log.size() < 2 || log[log.size() - 2].level != Fw::LogError)
        return text;
    const std::string& cause = log[log.size() - 2].message;
    text += "\n\n";
    size_t start = 0;
    for (size_t line = 0; line < FatalBoxCauseLines && start < cause.size(); ++line) {
        const size_t end = std::min(cause.find('\n', start), cause.size());
        text.append(cause, start, std::min(end - start, FatalBoxLineLength));
        text += '\n';
        start = end + 1;
    }
    if (start < cause.size())
        text += "...\n";
    text.pop_back();
    return text;
}

void PlatformWindow::installFatalErrorHandler()
{
    g_logger.setFatalErrorHandler([this](std::string_view message) {
        if (canShowMessageBox())
            displayFatalError(fatalErrorText(message, g_logger.getLogMessages()));
    });
}

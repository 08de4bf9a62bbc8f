#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/platform/sdl/sdlinputtranslator.h>

#include "framework/platform/fakewindow.h"

namespace
{
    SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }

    SDL_Event textEvent(const std::string& text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text.c_str(), sizeof(event.text.text) - 1);
        return event;
    }

    SDL_Event motionEvent(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    SDL_Event buttonEvent(Uint32 type, uint8_t button)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        return event;
    }

    SDL_Event wheelEvent(int y, int x = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.x = x;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return event;
    }

    SDL_Event windowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }

    class InputTranslation : public ::testing::Test
    {
    protected:
        void SetUp() override { window.setVisibleSize({ 800, 600 }); }

        bool feed(const SDL_Event& event) { return translator.handle(event, window.getSize(), window); }
        void press(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE) { feed(keyEvent(SDL_KEYDOWN, sym, scancode, mod)); }
        void release(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE) { feed(keyEvent(SDL_KEYUP, sym, scancode, mod)); }

        std::vector<Fw::InputEventType> types() const
        {
            std::vector<Fw::InputEventType> result;
            for (const auto& event : window.events)
                result.push_back(event.type);
            return result;
        }

        FakeWindow window;
        SdlInputTranslator translator;
    };
}

struct KeyCase
{
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint16_t mod;
    Fw::Key expected;
};

TEST(InputKeyTable, TranslatesEveryKindOfKey)
{
    const KeyCase cases[] = {
        { SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, Fw::KeyEscape },
        { SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, Fw::KeyTab },
        { SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, Fw::KeyBackspace },
        { SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, Fw::KeyEnter },
        { SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, Fw::KeyEnter },
        { SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, Fw::KeyInsert },
        { SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, Fw::KeyDelete },
        { SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, Fw::KeyPrintScreen },
        { SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Fw::KeyPageDown },
        { SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, Fw::KeyLeft },
        { SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, Fw::KeyNumLock },
        { SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, Fw::KeyCapsLock },
        { SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, Fw::KeyMenu },
        { SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, Fw::KeySpace },
        { SDLK_0, SDL_SCANCODE_0, KMOD_NONE, static_cast<Fw::Key>(48) },
        { SDLK_7, SDL_SCANCODE_7, KMOD_NONE, static_cast<Fw::Key>(55) },
        { SDLK_a, SDL_SCANCODE_A, KMOD_NONE, static_cast<Fw::Key>(65) },
        { SDLK_z, SDL_SCANCODE_Z, KMOD_SHIFT, static_cast<Fw::Key>(90) },
        { SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, static_cast<Fw::Key>(59) },
        { SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, static_cast<Fw::Key>(61) },
        { SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, static_cast<Fw::Key>(44) },
        { SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, static_cast<Fw::Key>(47) },
        { SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, static_cast<Fw::Key>(96) },
        { SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, static_cast<Fw::Key>(92) },
        { SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, static_cast<Fw::Key>(39) },
        { SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, static_cast<Fw::Key>(128) },
        { SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, static_cast<Fw::Key>(131) },
        { SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, static_cast<Fw::Key>(132) },
        { SDLK_F6, SDL_SCANCODE_F6, KMOD_NONE, static_cast<Fw::Key>(134) },
        { SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, static_cast<Fw::Key>(140) },
        // Modifier keys are modifiers only.
        { SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, Fw::KeyUnknown },
        { SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, Fw::KeyUnknown },
        { SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, Fw::KeyUnknown },
        { SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_LGUI, Fw::KeyUnknown },
        // Keys outside the table.
        { SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, Fw::KeyUnknown },
        { SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, Fw::KeyUnknown },
        // A layout's own letter is taken by its position.
        { 0xF6, SDL_SCANCODE_SEMICOLON, KMOD_NONE, static_cast<Fw::Key>(59) },
        // Keypad: digits only while Num Lock is off.
        { SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, static_cast<Fw::Key>(141) },
        { SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, static_cast<Fw::Key>(146) },
        { SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, static_cast<Fw::Key>(150) },
        { SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, Fw::KeyUnknown },
        { SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, Fw::KeyUnknown },
        { SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Fw::KeyDelete },
        { SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, Fw::KeyUnknown },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlInputTranslator::translateKey(c.sym, c.scancode, c.mod), c.expected) << "SDL key " << c.sym << " mod " << c.mod;
}

TEST(InputKeyTable, ModifierBitsAndButtons)
{
    EXPECT_EQ(SdlInputTranslator::translateModifiers(KMOD_LCTRL), 0x11u);
    EXPECT_EQ(SdlInputTranslator::translateModifiers(KMOD_RSHIFT), 0x04u);
    EXPECT_EQ(SdlInputTranslator::translateModifiers(KMOD_RALT), 0x02u);
    EXPECT_EQ(SdlInputTranslator::translateModifiers(KMOD_LGUI), 0x08u);
    EXPECT_EQ(SdlInputTranslator::translateModifiers(KMOD_NUM | KMOD_CAPS), 0u);

    EXPECT_EQ(SdlInputTranslator::translateButton(SDL_BUTTON_LEFT), Fw::MouseLeftButton);
    EXPECT_EQ(SdlInputTranslator::translateButton(SDL_BUTTON_RIGHT), Fw::MouseRightButton);
    EXPECT_EQ(SdlInputTranslator::translateButton(SDL_BUTTON_MIDDLE), Fw::MouseMidButton);
    EXPECT_EQ(SdlInputTranslator::translateButton(SDL_BUTTON_X1), Fw::MouseXButton1);
    EXPECT_EQ(SdlInputTranslator::translateButton(SDL_BUTTON_X2), Fw::MouseXButton2);
    EXPECT_EQ(SdlInputTranslator::translateButton(9), Fw::MouseNoButton);
}

TEST_F(InputTranslation, HeldKeyGivesOneDownAndPressThenOnlyRepeats)
{
    press(SDLK_a, SDL_SCANCODE_A);
    ASSERT_EQ(types(), (std::vector<Fw::InputEventType>{ Fw::KeyDownInputEvent, Fw::KeyPressInputEvent }));
    EXPECT_EQ(window.events[0].keyCode, 65);
    EXPECT_TRUE(window.isKeyPressed(65));

    // The system's own repetition adds nothing.
    feed(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true));
    EXPECT_EQ(window.events.size(), 2u);

    window.events.clear();
    window.now += 28;
    window.poll();
    EXPECT_TRUE(window.events.empty());
    // Steps closer than 2 ms apart are skipped.
    window.now += 1;
    window.poll();
    EXPECT_TRUE(window.events.empty());
    window.now += 1;
    window.poll();
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, Fw::KeyPressInputEvent);
    EXPECT_EQ(window.events[0].keyCode, 65);
    EXPECT_EQ(window.events[0].autoRepeatTicks, 30);
    EXPECT_TRUE(window.events[0].keyText.empty());

    window.events.clear();
    release(SDLK_a, SDL_SCANCODE_A);
    ASSERT_EQ(types(), (std::vector<Fw::InputEventType>{ Fw::KeyUpInputEvent }));
    EXPECT_FALSE(window.isKeyPressed(65));
    window.now += 100;
    window.poll();
    EXPECT_EQ(window.events.size(), 1u);
}

TEST_F(InputTranslation, KeyDelayControlsRepeatAndIgnoresCodesOutsideTheTable)
{
    window.setKeyDelay(Fw::KeySpace, 0);
    window.setKeyDelay(151, 5);
    window.setKeyDelay(-1, 5);
    window.setKeyDelay(100000, 5);
    EXPECT_EQ(window.getKeyDelay(Fw::KeySpace), 0);
    EXPECT_EQ(window.getKeyDelay(151), 0);

    press(SDLK_SPACE, SDL_SCANCODE_SPACE);
    window.events.clear();
    // With delay 0 the key repeats at every step, and a step runs every 2 ms at most.
    window.now += 2;
    window.poll();
    window.now += 1;
    window.poll();
    window.now += 1;
    window.poll();
    EXPECT_EQ(window.events.size(), 2u);

    for (int code : { -1, 151, 255, 256, 100000 })
        EXPECT_FALSE(window.isKeyPressed(code)) << code;
}

TEST_F(InputTranslation, ModifiersComeOnlyAsBits)
{
    press(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(window.getKeyboardModifiers(), 0x04u);

    feed(motionEvent(10, 10));
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].keyboardModifiers, 0x04u);

    release(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    press(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    press(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    ASSERT_EQ(window.events.size(), 3u);
    EXPECT_EQ(window.events[1].keyboardModifiers, 0x11u);
    EXPECT_EQ(window.events[1].keyCode, 67);
}

TEST_F(InputTranslation, NumLockReleaseReleasesHeldKeypadKeysFirst)
{
    press(SDLK_KP_2, SDL_SCANCODE_KP_2);
    press(SDLK_KP_8, SDL_SCANCODE_KP_8);
    press(SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM);
    window.events.clear();

    release(SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM);
    ASSERT_EQ(window.events.size(), 3u);
    EXPECT_EQ(window.events[0].keyCode, 143);
    EXPECT_EQ(window.events[1].keyCode, 149);
    EXPECT_EQ(window.events[2].keyCode, Fw::KeyNumLock);
    for (const auto& event : window.events)
        EXPECT_EQ(event.type, Fw::KeyUpInputEvent);

    // With Num Lock on, keypad digits only type.
    window.events.clear();
    press(SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM);
    feed(textEvent("4"));
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].type, Fw::KeyTextInputEvent);
}

TEST_F(InputTranslation, TextTravelsAsSingleBytes)
{
    feed(textEvent("a\xC3\xA9\xE2\x82\xAC "));
    ASSERT_EQ(window.events.size(), 3u);
    EXPECT_EQ(window.events[0].keyText, "a");
    // U+00E9 stays one byte; U+20AC has no 8-bit form and is dropped.
    EXPECT_EQ(window.events[1].keyText, std::string(1, '\xE9'));
    EXPECT_EQ(window.events[2].keyText, " ");

    window.events.clear();
    feed(textEvent("\x7F\xFF\x80"));
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].keyText, std::string(1, '\x7F'));
}

TEST_F(InputTranslation, MousePositionIsClampedAndScaled)
{
    struct MoveCase
    {
        float density;
        int x, y;
        Point expected;
    };
    const MoveCase cases[] = {
        { 1.0f, 300, 200, { 300, 200 } },
        { 2.0f, 300, 200, { 150, 100 } },
        { 1.5f, 301, 199, { 200, 132 } },
        { 1.0f, -5, -1, { 0, 0 } },
        { 1.0f, 5000, 700, { 800, 600 } },
        { 1.0f, 0x7FFF, 10, { 0, 10 } },
        { 2.0f, 5000, 5000, { 400, 300 } },
        // A density that cannot divide leaves coordinates as they are.
        { 0.0f, 30, 40, { 30, 40 } },
        { -1.0f, 30, 40, { 30, 40 } },
        { 1e-30f, 30, 40, { 2147483647, 2147483647 } },
    };
    for (const auto& c : cases) {
        window.setDisplayDensity(c.density);
        feed(motionEvent(c.x, c.y));
        EXPECT_EQ(window.getMousePosition(), c.expected) << c.x << "," << c.y << " at " << c.density;
    }

    window.setDisplayDensity(1.0f);
    feed(motionEvent(10, 20));
    feed(motionEvent(15, 12));
    EXPECT_EQ(window.events.back().type, Fw::MouseMoveInputEvent);
    EXPECT_EQ(window.events.back().mouseMoved, Point(5, -8));
}

TEST_F(InputTranslation, ReleaseIsDeliveredBeforeTheButtonIsCleared)
{
    feed(motionEvent(40, 50));
    feed(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseRightButton));
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseLeftButton));

    bool heldDuringRelease = false;
    window.setOnInputEvent([&](const InputEvent& event) {
        if (event.type == Fw::MouseReleaseInputEvent)
            heldDuringRelease = window.isMouseButtonPressed(event.mouseButton);
        window.events.push_back(event);
    });
    feed(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(heldDuringRelease);
    ASSERT_EQ(window.events.back().type, Fw::MouseReleaseInputEvent);
    EXPECT_EQ(window.events.back().mouseButton, Fw::MouseRightButton);
    EXPECT_EQ(window.events.back().mousePos, Point(40, 50));
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseRightButton));
    ASSERT_EQ(window.logicTasks.size(), 1u);

    window.runLogicTasks();
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseRightButton));
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_FALSE(window.isMouseButtonPressed(-3));
    EXPECT_FALSE(window.isMouseButtonPressed(40));

    EXPECT_FALSE(feed(buttonEvent(SDL_MOUSEBUTTONDOWN, 9)));
}

TEST_F(InputTranslation, WheelDirections)
{
    feed(wheelEvent(2));
    feed(wheelEvent(-1));
    EXPECT_FALSE(feed(wheelEvent(0, 3)));
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[0].wheelDirection, Fw::MouseWheelUp);
    EXPECT_EQ(window.events[1].wheelDirection, Fw::MouseWheelDown);
    EXPECT_EQ(window.events[1].mouseButton, Fw::MouseMidButton);
}

TEST_F(InputTranslation, AltF4ClosesAndF4AloneIsAKey)
{
    int closes = 0;
    window.setOnClose([&] { ++closes; });
    press(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    EXPECT_FALSE(feed(keyEvent(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window.events.empty());
    release(SDLK_LALT, SDL_SCANCODE_LALT);

    press(SDLK_F4, SDL_SCANCODE_F4);
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[0].keyCode, 131);
    EXPECT_EQ(closes, 1);

    feed(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(closes, 2);
}

TEST_F(InputTranslation, FocusLossReleasesEverything)
{
    press(SDLK_w, SDL_SCANCODE_W, KMOD_LCTRL);
    press(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    feed(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    window.events.clear();

    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[0].keyCode, 65);
    EXPECT_EQ(window.events[1].keyCode, 87);
    EXPECT_EQ(window.getKeyboardModifiers(), 0u);
    EXPECT_EQ(window.getMouseButtonState(), 0u);
    EXPECT_FALSE(window.hasFocus());

    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(window.hasFocus());
}

TEST_F(InputTranslation, AnExposedWindowIsToBePresentedWholeOnce)
{
    EXPECT_FALSE(window.takeExposed());
    EXPECT_TRUE(feed(windowEvent(SDL_WINDOWEVENT_EXPOSED)));
    EXPECT_TRUE(window.takeExposed());
    EXPECT_FALSE(window.takeExposed()) << "once taken, until the next exposure";
}

TEST_F(InputTranslation, SizeChangesFollowVisibility)
{
    std::vector<Size> resizes;
    window.setOnResize([&](const Size& size) { resizes.push_back(size); });

    feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 10, 90000));
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0], Size(32, 4320));
    feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 10, 90000));
    EXPECT_EQ(resizes.size(), 1u);

    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(window.isVisible());
    feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700));
    EXPECT_EQ(resizes.size(), 1u);

    translator.handle(windowEvent(SDL_WINDOWEVENT_MAXIMIZED), { 9000, 700 }, window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[1], Size(7680, 700));

    // Hidden and shown again while maximized: still maximized.
    feed(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_FALSE(window.isVisible());
    translator.handle(windowEvent(SDL_WINDOWEVENT_SHOWN), { 7680, 700 }, window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    ASSERT_EQ(resizes.size(), 3u);

    translator.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), { 7680, 700 }, window);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(resizes.size(), 4u);

    translator.handle(windowEvent(SDL_WINDOWEVENT_SHOWN), { 7680, 700 }, window);
    EXPECT_FALSE(window.isMaximized());

    feed(windowEvent(SDL_WINDOWEVENT_MOVED, -20, 30));
    EXPECT_EQ(window.getPosition(), Point(-20, 30));
}

TEST_F(InputTranslation, ListenersHearKeysAndModifiedInput)
{
    std::vector<Fw::InputEventType> heard;
    window.addInputListener([&](const InputEvent& event) { heard.push_back(event.type); });

    feed(motionEvent(1, 1));
    EXPECT_TRUE(heard.empty());
    press(SDLK_b, SDL_SCANCODE_B);
    EXPECT_EQ(heard, (std::vector<Fw::InputEventType>{ Fw::KeyPressInputEvent }));

    heard.clear();
    press(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    feed(motionEvent(2, 2));
    feed(wheelEvent(1));
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back(), Fw::MouseWheelInputEvent);
}

TEST_F(InputTranslation, BookkeepingRunsWithoutAnInputCallback)
{
    window.setOnInputEvent(nullptr);
    press(SDLK_q, SDL_SCANCODE_Q);
    EXPECT_TRUE(window.isKeyPressed(81));
    feed(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseLeftButton));
    window.now += 100;
    window.poll();
    release(SDLK_q, SDL_SCANCODE_Q);
    EXPECT_FALSE(window.isKeyPressed(81));
}

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/stdext/unicode.h>
#include <framework/ui/uitextedit.h>

#include "../graphics/fontfixtures.h"
#include "uitestsupport.h"

namespace
{
    constexpr int Ctrl = Fw::KeyboardCtrlHeldModifiers;
    constexpr int Shift = Fw::KeyboardShiftModifier;
    constexpr int None = Fw::KeyboardNoModifier;
    constexpr int GlyphWidth = 10;
    constexpr int GlyphHeight = 16;

    Fw::Key letter(char c) { return static_cast<Fw::Key>(c); }
}

// Text edits on a font whose glyphs are all 10 by 16 pixels, without spacing.
class UITextEditTest : public UITest
{
protected:
    std::shared_ptr<UITextEdit> makeEdit(const Rect& rect = Rect(0, 0, 200, 20))
    {
        auto edit = std::make_shared<UITextEdit>();
        s_made.push_back(edit);
        edit->setBitmapFont(fontfixtures::uniformFont(GlyphWidth, GlyphHeight));
        edit->setRect(rect);
        poll();
        return edit;
    }

    // The centre of the glyph at a displayed index.
    static Point glyphCentre(const UITextEdit& edit, int index)
    {
        const Rect& dest = edit.getGlyphRects().at(static_cast<size_t>(index)).first;
        return dest.center();
    }
};

TEST_F(UITextEditTest, KeyBindingsFollowTheTable)
{
    struct Case
    {
        const char* name;
        std::string text;
        int cursor;
        int selStart, selEnd;
        uint32_t propsOn, propsOff;
        int modifiers;
        Fw::Key key;
        bool handled;
        std::string wantText;
        int wantCursor;
        int wantSelStart, wantSelEnd;
    };
    const uint32_t editable = UITextEdit::EditEditable;
    const uint32_t multiline = UITextEdit::EditMultiline;
    const uint32_t shiftNav = UITextEdit::EditShiftNavigation;
    const uint32_t selectable = UITextEdit::EditSelectable;
    const std::string e = "a\xC3\xA9";  // a, e acute: three bytes
    const std::vector<Case> cases{
        { "delete at start", "abc", 0, 0, 0, 0, 0, None, Fw::KeyDelete, true, "bc", 0, 0, 0 },
        { "delete read-only", "abc", 0, 0, 0, 0, editable, None, Fw::KeyDelete, false, "abc", 0, 0, 0 },
        { "backspace on empty", "", 0, 0, 0, 0, 0, None, Fw::KeyBackspace, false, "", 0, 0, 0 },
        { "delete at end takes the last", "abc", 3, 0, 0, 0, 0, None, Fw::KeyDelete, true, "ab", 2, 0, 0 },
        { "backspace erases the selection", "abcd", 1, 1, 3, 0, 0, None, Fw::KeyBackspace, true, "ad", 1, 0, 0 },
        { "right wraps to start", "abc", 3, 0, 0, 0, 0, None, Fw::KeyRight, true, "abc", 0, 0, 0 },
        { "left wraps to end", "abc", 0, 0, 0, 0, 0, None, Fw::KeyLeft, true, "abc", 3, 0, 0 },
        { "right under shift navigation", "abc", 1, 0, 0, shiftNav, 0, None, Fw::KeyRight, false, "abc", 1, 0, 0 },
        { "home", "abc", 2, 0, 0, 0, 0, None, Fw::KeyHome, true, "abc", 0, 0, 0 },
        { "end", "abc", 1, 0, 0, 0, 0, None, Fw::KeyEnd, true, "abc", 3, 0, 0 },
        { "tab under shift navigation", "abc", 1, 0, 0, shiftNav, 0, None, Fw::KeyTab, false, "abc", 1, 0, 0 },
        { "enter single line", "abc", 1, 0, 0, 0, 0, None, Fw::KeyEnter, false, "abc", 1, 0, 0 },
        { "enter at start", "abc", 0, 0, 0, multiline, 0, None, Fw::KeyEnter, true, "abc", 0, 0, 0 },
        { "enter inside", "abc", 1, 0, 0, multiline, 0, None, Fw::KeyEnter, true, "a\nbc", 2, 0, 0 },
        { "up single line", "abc", 1, 0, 0, 0, 0, None, Fw::KeyUp, false, "abc", 1, 0, 0 },
        { "ctrl a", "abc", 1, 0, 0, 0, 0, Ctrl, Fw::KeyA, true, "abc", 1, 0, 3 },
        { "ctrl a on empty", "", 0, 0, 0, 0, 0, Ctrl, Fw::KeyA, false, "", 0, 0, 0 },
        { "ctrl a not selectable", "abc", 1, 0, 0, 0, selectable, Ctrl, Fw::KeyA, false, "abc", 1, 0, 0 },
        { "ctrl c without selection", "abc", 1, 0, 0, 0, 0, Ctrl, letter('C'), false, "abc", 1, 0, 0 },
        { "ctrl x", "abc", 1, 0, 1, 0, 0, Ctrl, letter('X'), true, "bc", 0, 0, 0 },
        { "ctrl x read-only", "abc", 1, 0, 1, 0, editable, Ctrl, letter('X'), false, "abc", 1, 0, 1 },
        { "ctrl backspace word", "foo bar  ", 9, 0, 0, 0, 0, Ctrl, Fw::KeyBackspace, true, "foo ", 4, 0, 0 },
        { "ctrl backspace at start", "abc", 0, 0, 0, 0, 0, Ctrl, Fw::KeyBackspace, true, "bc", 0, 0, 0 },
        { "shift right selects", "abc", 1, 0, 0, 0, 0, Shift, Fw::KeyRight, true, "abc", 2, 1, 2 },
        { "shift left under shift navigation", "abc", 2, 0, 0, shiftNav, 0, Shift, Fw::KeyLeft, true, "abc", 1, 0, 0 },
        { "shift end", "abc", 1, 0, 0, 0, 0, Shift, Fw::KeyEnd, true, "abc", 3, 1, 3 },
        { "shift home", "abc", 2, 0, 0, 0, 0, Shift, Fw::KeyHome, true, "abc", 0, 0, 2 },
        { "shift tab under shift navigation", "abc", 1, 0, 0, shiftNav, 0, Shift, Fw::KeyTab, false, "abc", 1, 0, 0 },
        { "alt is not handled", "abc", 1, 0, 0, 0, 0, Fw::KeyboardAltModifier, Fw::KeyLeft, false, "abc", 1, 0, 0 },
        { "ctrl shift is not handled", "abc", 1, 0, 0, 0, 0, Ctrl | Shift, Fw::KeyLeft, false, "abc", 1, 0, 0 },
        { "backspace takes a whole character", e, 3, 0, 0, 0, 0, None, Fw::KeyBackspace, true, "a", 1, 0, 0 },
        { "delete takes a whole character", e, 1, 0, 0, 0, 0, None, Fw::KeyDelete, true, "a", 1, 0, 0 },
        { "left steps over a whole character", e, 3, 0, 0, 0, 0, None, Fw::KeyLeft, true, e, 1, 0, 0 },
        { "right steps over a whole character", e, 1, 0, 0, 0, 0, None, Fw::KeyRight, true, e, 3, 0, 0 },
        { "shift right selects a whole character", e, 1, 0, 0, 0, 0, Shift, Fw::KeyRight, true, e, 3, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = makeEdit();
        edit->setEditProp(c.propsOn, true);
        edit->setEditProp(c.propsOff, false);
        edit->setText(c.text);
        edit->setCursorPos(c.cursor);
        edit->setSelection(c.selStart, c.selEnd);
        EXPECT_EQ(edit->onKeyPress(c.key, c.modifiers, 0), c.handled);
        EXPECT_EQ(edit->getText(), c.wantText);
        EXPECT_EQ(edit->getCursorPos(), c.wantCursor);
        EXPECT_EQ(edit->getSelectionStart(), c.wantSelStart);
        EXPECT_EQ(edit->getSelectionEnd(), c.wantSelEnd);
    }
}

TEST_F(UITextEditTest, AppendTextFiltersWhatItInserts)
{
    struct Case
    {
        const char* name;
        bool multiline;
        uint32_t maxLength;
        std::string valid;
        std::string before;
        std::string insert;
        std::string want;
    };
    const std::vector<Case> cases{
        { "tab is four spaces", false, 0, "", "", "a\tb", "a    b" },
        { "single line folds line breaks", false, 0, "", "", "x\r\ny", "x y" },
        { "multiline keeps line feeds", true, 0, "", "", "x\r\ny", "x\ny" },
        { "up to the first nul", false, 0, "", "", std::string("ab\0cd", 5), "ab" },
        { "over the maximum inserts nothing", false, 5, "", "abcd", "ef", "abcd" },
        { "up to the maximum", false, 5, "", "abcd", "e", "abcde" },
        { "one invalid character rejects all", false, 0, "0123456789", "", "12a3", "" },
        { "valid characters", false, 0, "0123456789", "", "123", "123" },
        { "broken sequence is refused", false, 0, "", "ab", "x\xC3", "ab" },
        { "whole characters are taken", false, 0, "", "", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = makeEdit();
        edit->setMultiline(c.multiline);
        edit->setText(c.before);
        edit->setCursorPos(-1);
        edit->setMaxLength(c.maxLength);
        edit->setValidCharacters(c.valid);
        edit->appendText(c.insert);
        EXPECT_EQ(edit->getText(), c.want);
        EXPECT_EQ(edit->getCursorPos(), static_cast<int>(c.want.size()));
    }
}

TEST_F(UITextEditTest, SelectionIsOrderedAndClamped)
{
    struct Case
    {
        int start, end;
        int wantStart, wantEnd;
    };
    // The text holds a two-byte character at 1..3.
    const std::vector<Case> cases{ { 5, 3, 3, 5 }, { 5, 2, 1, 5 }, { 0, -1, 0, 0 }, { -1, -1, 0, 6 }, { 2, 99, 1, 6 }, { 2, 2, 1, 1 }, { 0, 2, 0, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        auto edit = makeEdit();
        edit->setText("a\xC3\xA9" "bcd");
        edit->setSelection(c.start, c.end);
        EXPECT_EQ(edit->getSelectionStart(), c.wantStart);
        EXPECT_EQ(edit->getSelectionEnd(), c.wantEnd);
    }

    auto edit = makeEdit();
    edit->setText("hello");
    edit->setSelection(1, 4);
    EXPECT_EQ(edit->getSelection(), "ell");
    edit->setCursorPos(2);
    EXPECT_EQ(edit->getSelection(), "ell") << "moving the cursor keeps the selection";
    edit->setText("other");
    EXPECT_FALSE(edit->hasSelection()) << "a text change clears the selection";
}

TEST_F(UITextEditTest, HiddenTextShowsStarsAndStaysOffTheClipboard)
{
    auto edit = makeEdit();
    edit->setText("a\xC3\xA9 b");
    edit->setTextHidden(true);
    EXPECT_EQ(edit->getDisplayedText(), "*****");
    edit->selectAll();
    EXPECT_EQ(edit->copy(), "");
    EXPECT_EQ(edit->cut(), "");
    EXPECT_EQ(edit->getText(), "a\xC3\xA9 b") << "a refused cut loses nothing";

    // A secret is one word: a double click does not reveal its spaces.
    edit->clearSelection();
    EXPECT_TRUE(edit->onDoubleClick(glyphCentre(*edit, 0)));
    EXPECT_EQ(edit->getSelectionStart(), 0);
    EXPECT_EQ(edit->getSelectionEnd(), 5);
}

TEST_F(UITextEditTest, DoubleClickSelectsByCharacterClass)
{
    struct Case
    {
        std::string text;
        int at;
        int wantStart, wantEnd;
    };
    const std::vector<Case> cases{
        { "hello  world", 6, 5, 7 },
        { "a+=b", 1, 1, 3 },
        { "foo_bar9 x", 2, 0, 8 },
        { "h\xC3\xA9llo there", 0, 0, 6 },
        { "end.", 3, 3, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto edit = makeEdit();
        edit->setText(c.text);
        EXPECT_TRUE(edit->onDoubleClick(glyphCentre(*edit, c.at)));
        EXPECT_EQ(edit->getSelectionStart(), c.wantStart);
        EXPECT_EQ(edit->getSelectionEnd(), c.wantEnd);
        EXPECT_EQ(edit->getCursorPos(), c.wantEnd);
    }
}

TEST_F(UITextEditTest, TextPosAtTheEdges)
{
    auto edit = makeEdit(Rect(10, 10, 200, 60));
    edit->setMultiline(true);
    edit->setText("abc\ndefgh\nij");
    struct Case
    {
        const char* name;
        Point point;
        int want;
    };
    const std::vector<Case> cases{
        { "above the text", Point(50, 0), 0 },
        { "below the text", Point(50, 200), 12 },
        { "left of the second line", Point(0, 10 + 16 + 4), 4 },
        { "right of the first line", Point(190, 14), 3 },
        { "right of the last line", Point(190, 10 + 32 + 4), 12 },
        { "on a glyph", Point(10 + 25, 14), 2 },
        { "on the second line", Point(10 + 15, 10 + 16 + 4), 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit->getTextPos(c.point), c.want);
    }
    edit->setText("");
    EXPECT_EQ(edit->getTextPos(Point(50, 14)), 0);
}

TEST_F(UITextEditTest, VerticalMovesKeepTheColumn)
{
    auto edit = makeEdit(Rect(0, 0, 200, 60));
    edit->setMultiline(true);
    edit->setText("abcdef\nab\nabcdef");
    edit->setCursorPos(4);
    edit->moveCursorVertically(false);
    EXPECT_EQ(edit->getCursorPos(), 8) << "a shorter line takes the cursor before its last character";
    edit->moveCursorVertically(false);
    EXPECT_EQ(edit->getCursorPos(), 14) << "the next long line gets the remembered column back";
    edit->moveCursorVertically(false);
    EXPECT_EQ(edit->getCursorPos(), 16) << "down from the last line goes to the end";
    edit->setCursorPos(2);
    edit->moveCursorVertically(true);
    EXPECT_EQ(edit->getCursorPos(), 0) << "up from the first line goes to the start";
}

TEST_F(UITextEditTest, HomeAndEndWorkOnDisplayedLines)
{
    // Wrapped to ten glyphs a line: "alpha beta" fills the first line.
    auto edit = makeEdit(Rect(0, 0, 100, 60));
    edit->setTextWrap(true);
    edit->setText("alpha beta gamma");
    const std::string& shown = edit->getDisplayedText();
    ASSERT_NE(shown.find('\n'), std::string::npos) << shown;
    const int secondLine = static_cast<int>(shown.find('\n')) + 1;
    const int secondLineText = edit->getDisplayToTextIndex().at(static_cast<size_t>(secondLine));

    edit->setCursorPos(secondLineText + 2);
    EXPECT_TRUE(edit->onKeyPress(Fw::KeyHome, None, 0));
    EXPECT_EQ(edit->getCursorPos(), secondLineText);
    EXPECT_TRUE(edit->onKeyPress(Fw::KeyEnd, None, 0));
    EXPECT_EQ(edit->getCursorPos(), 16);

    edit->setCursorPos(2);
    EXPECT_TRUE(edit->onKeyPress(Fw::KeyEnd, None, 0));
    EXPECT_LT(edit->getCursorPos(), secondLineText) << "End stays on the first displayed line";
    EXPECT_GT(edit->getCursorPos(), 2);
    EXPECT_TRUE(edit->onKeyPress(Fw::KeyHome, None, 0));
    EXPECT_EQ(edit->getCursorPos(), 0);
}

TEST_F(UITextEditTest, AutoScrollMovesTheViewByTheOverflow)
{
    auto edit = makeEdit(Rect(0, 0, 50, 20));
    edit->appendText("abcdefgh");
    // The cursor stands at x 80 behind eight glyphs; the view shows 50 pixels.
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(31, 0));
    EXPECT_TRUE(edit->isCursorInView());
    EXPECT_EQ(edit->getTextTotalSize(), Size(80, 20));

    auto still = makeEdit(Rect(0, 0, 50, 20));
    still->setAutoScroll(false);
    still->appendText("abcdefgh");
    EXPECT_EQ(still->getTextVirtualOffset(), Point(0, 0));
    EXPECT_FALSE(still->isCursorInView());

    still->setText("ab");
    still->setTextVirtualOffset(Point(15, 0));
    EXPECT_EQ(still->getTextVirtualOffset(), Point(0, 0)) << "a text that fits is not scrolled";
}

TEST_F(UITextEditTest, TextAreaUpdateIsRaisedOnlyOnChange)
{
    auto edit = makeEdit(Rect(0, 0, 50, 20));
    expose("edit", edit);
    run("updates = 0; edit.onTextAreaUpdate = function(self, offset, visible, total) updates = updates + 1; lastOffset = offset.x end");
    const auto updates = [this] { return std::stoi(eval("return updates")); };

    edit->appendText("ab");
    EXPECT_EQ(updates(), 0) << "a text that fits changes neither offset nor sizes";
    edit->appendText("cdefgh");
    EXPECT_EQ(updates(), 1);
    EXPECT_EQ(eval("return lastOffset"), "31");
    edit->recomputeTextArea(true, false);
    EXPECT_EQ(updates(), 1) << "nothing changed";
    edit->setTextVirtualOffset(Point(0, 0));
    EXPECT_EQ(updates(), 1) << "a script's own scroll is not reported back to it";
    edit->setText("ab");
    EXPECT_EQ(updates(), 2) << "the total size shrank";

    // A recomputation with the event suppressed takes the change silently, and later ones find nothing new.
    edit->setRect(Rect(0, 0, 60, 20));
    edit->recomputeTextArea(false, true);
    EXPECT_EQ(edit->getTextVirtualSize(), Size(60, 20));
    poll();
    EXPECT_EQ(updates(), 2);
}

TEST(UITextEditBlink, CursorShowsForAThirdOfASecond)
{
    struct Case
    {
        int64_t elapsed;
        UITextEdit::BlinkPhase want;
    };
    const std::vector<Case> cases{ { 0, UITextEdit::BlinkPhase::Shown },    { 333, UITextEdit::BlinkPhase::Shown },
                                   { 334, UITextEdit::BlinkPhase::Hidden }, { 665, UITextEdit::BlinkPhase::Hidden },
                                   { 666, UITextEdit::BlinkPhase::Restart }, { 5000, UITextEdit::BlinkPhase::Restart } };
    for (const Case& c : cases)
        EXPECT_EQ(UITextEdit::blinkPhase(c.elapsed), c.want) << c.elapsed;
}

TEST_F(UITextEditTest, RandomEditsKeepTextAndIndicesSound)
{
    std::mt19937 random(20261216);
    const std::vector<std::string> pieces{ "a", "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t", "\n", "x\r\ny", "-" };
    const std::vector<Fw::Key> keys{ Fw::KeyLeft, Fw::KeyRight, Fw::KeyUp, Fw::KeyDown, Fw::KeyHome, Fw::KeyEnd,
                                     Fw::KeyBackspace, Fw::KeyDelete, Fw::KeyEnter, Fw::KeyA, letter('X') };
    const std::vector<int> modifiers{ None, Shift, Ctrl };
    for (int round = 0; round < 4; ++round) {
        auto edit = makeEdit(Rect(0, 0, 60, 40));
        edit->setMultiline(round % 2 == 0);
        edit->setTextWrap(round >= 2);
        edit->setTextHidden(round == 3);
        for (int step = 0; step < 400; ++step) {
            const auto pick = [&](size_t size) { return static_cast<size_t>(random() % size); };
            const int length = static_cast<int>(edit->getText().size());
            switch (random() % 6) {
                case 0:
                    edit->onKeyText(pieces[pick(pieces.size())]);
                    break;
                case 1:
                case 2:
                    edit->onKeyPress(keys[pick(keys.size())], modifiers[pick(modifiers.size())], 0);
                    break;
                case 3:
                    edit->paste(pieces[pick(pieces.size())] + pieces[pick(pieces.size())]);
                    break;
                case 4:
                    edit->setCursorPos(static_cast<int>(random() % (length + 3)) - 1);
                    break;
                default:
                    edit->setSelection(static_cast<int>(random() % (length + 3)) - 1, static_cast<int>(random() % (length + 3)) - 1);
                    break;
            }
            const std::string& text = edit->getText();
            const int n = static_cast<int>(text.size());
            ASSERT_TRUE(stdext::isValidUtf8(text)) << "step " << step;
            ASSERT_GE(edit->getCursorPos(), 0);
            ASSERT_LE(edit->getCursorPos(), n);
            ASSERT_GE(edit->getSelectionStart(), 0);
            ASSERT_LE(edit->getSelectionEnd(), n);
            const int m = static_cast<int>(edit->getDisplayedText().size());
            ASSERT_EQ(edit->getTextToDisplayIndex().size(), static_cast<size_t>(n) + 1);
            ASSERT_EQ(edit->getDisplayToTextIndex().size(), static_cast<size_t>(m) + 1);
            for (const int d : edit->getTextToDisplayIndex())
                ASSERT_TRUE(d >= 0 && d <= m);
            for (const int t : edit->getDisplayToTextIndex())
                ASSERT_TRUE(t >= 0 && t <= n);
            if (step % 7 == 0) {
                // What an edit rebuilt in place matches a rebuild from scratch.
                const std::string shown = edit->getDisplayedText();
                const auto toDisplay = edit->getTextToDisplayIndex();
                const auto toText = edit->getDisplayToTextIndex();
                auto rects = edit->getGlyphRects();
                rects.resize(shown.size());
                const Point offset = edit->getTextVirtualOffset();
                const Size total = edit->getTextTotalSize();
                edit->updateText();
                ASSERT_EQ(edit->getDisplayedText(), shown) << "step " << step;
                ASSERT_EQ(edit->getTextToDisplayIndex(), toDisplay) << "step " << step;
                ASSERT_EQ(edit->getDisplayToTextIndex(), toText) << "step " << step;
                auto fresh = edit->getGlyphRects();
                fresh.resize(shown.size());
                ASSERT_EQ(fresh, rects) << "step " << step;
                ASSERT_EQ(edit->getTextVirtualOffset(), offset) << "step " << step;
                ASSERT_EQ(edit->getTextTotalSize(), total) << "step " << step;
            }
            const int pos = edit->getTextPos(Point(static_cast<int>(random() % 80) - 10, static_cast<int>(random() % 60) - 10));
            ASSERT_TRUE(pos >= 0 && pos <= n);
        }
    }
}

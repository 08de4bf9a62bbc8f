#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <framework/graphics/bitmapfont.h>

#include "uiwidget.h"

// The widget through which the user types: a text with a cursor, a selection,
// hidden display, wrapping and a view scrolled into a text larger than itself.
// Indices into the text are byte indices; edits keep them on code-point boundaries.
class UITextEdit : public UIWidget
{
public:
    // The text edit's own flag word, apart from the widget's properties.
    enum EditProperty : uint32_t
    {
        EditTextHidden = 0x1,
        EditShiftNavigation = 0x2,
        EditMultiline = 0x4,
        EditCursorInView = 0x8,
        EditCursorVisible = 0x10,
        EditEditable = 0x20,
        EditChangeCursorImage = 0x40,
        EditTextAreaUpdates = 0x80,
        EditAutoScroll = 0x100,
        EditSelectable = 0x200,
        EditSelectionDirty = 0x400
    };

    // What a frame does with the cursor at a point of its blink cycle.
    enum class BlinkPhase
    {
        Shown,
        Hidden,
        Restart
    };
    static constexpr int64_t BlinkShownMillis = 333;
    static constexpr int64_t BlinkCycleMillis = 666;
    static BlinkPhase blinkPhase(int64_t elapsedMillis);

    using GlyphRect = std::pair<Rect, Rect>;

    UITextEdit();
    ~UITextEdit() override;

    // The edited value is the widget's text and its font the widget's font;
    // this one takes a font the font manager does not hold.
    void setBitmapFont(const BitmapFontPtr& font);

    // Cursor and selection.
    void setCursorPos(int pos, bool focusCursor = true, bool keepColumn = false);
    void setSelection(int start, int end);
    int getCursorPos() const { return m_cursorPos; }
    int getSelectionStart() const { return m_selectionStart; }
    int getSelectionEnd() const { return m_selectionEnd; }
    bool hasSelection() const { return m_selectionEnd - m_selectionStart > 0; }
    std::string getSelection() const;
    void selectAll() { setSelection(0, textLength()); }
    void clearSelection() { setSelection(0, 0); }
    void moveCursorHorizontally(bool right);
    void moveCursorVertically(bool up);
    int getTextPos(const Point& point) const;

    // Editing.
    void appendText(std::string_view text);
    void removeCharacter(bool right);
    void del(bool right);
    void paste(std::string_view text);
    std::string copy();
    std::string cut();
    void insertLineBreak();
    void eraseSelection();
    void blinkCursor();

    // Properties.
    void setEditProp(uint32_t mask, bool on) { m_editProps = on ? (m_editProps | mask) : (m_editProps & ~mask); }
    bool hasEditProp(uint32_t mask) const { return (m_editProps & mask) != 0; }
    void invalidateSelection() { setEditProp(EditSelectionDirty, true); }
    void setTextHidden(bool hidden);
    void setCursorVisible(bool visible) { setEditProp(EditCursorVisible, visible); }
    void setChangeCursorImage(bool change) { setEditProp(EditChangeCursorImage, change); }
    void setShiftNavigation(bool on) { setEditProp(EditShiftNavigation, on); }
    void setMultiline(bool on) { setEditProp(EditMultiline, on); }
    void setEditable(bool on) { setEditProp(EditEditable, on); }
    void setSelectable(bool on) { setEditProp(EditSelectable, on); }
    void setAutoScroll(bool on) { setEditProp(EditAutoScroll, on); }
    bool isTextHidden() const { return hasEditProp(EditTextHidden); }
    bool isCursorVisible() const { return hasEditProp(EditCursorVisible); }
    bool isChangingCursorImage() const { return hasEditProp(EditChangeCursorImage); }
    bool isShiftNavigation() const { return hasEditProp(EditShiftNavigation); }
    bool isMultiline() const { return hasEditProp(EditMultiline); }
    bool isEditable() const { return hasEditProp(EditEditable); }
    bool isSelectable() const { return hasEditProp(EditSelectable); }
    bool isAutoScroll() const { return hasEditProp(EditAutoScroll); }
    bool isCursorInView() const { return hasEditProp(EditCursorInView); }
    void setValidCharacters(std::string characters) { m_validCharacters = std::move(characters); }
    const std::string& getValidCharacters() const { return m_validCharacters; }
    void setMaxLength(uint32_t length) { m_maxLength = length; }
    uint32_t getMaxLength() const { return m_maxLength; }
    void setSelectionColor(const Color& color) { m_selectionColor = color; }
    void setSelectionBackgroundColor(const Color& color) { m_selectionBackgroundColor = color; }
    const Color& getSelectionColor() const { return m_selectionColor; }
    const Color& getSelectionBackgroundColor() const { return m_selectionBackgroundColor; }

    // The placeholder, shown while the text is empty.
    void setPlaceholder(std::string text) { m_placeholder = std::move(text); }
    void setPlaceholderColor(const Color& color) { m_placeholderColor = color; }
    void setPlaceholderAlign(Fw::AlignmentFlag align) { m_placeholderAlign = align; }
    void setPlaceholderFont(const std::string& name);
    void setPlaceholderBitmapFont(const BitmapFontPtr& font) { m_placeholderFont = font; }
    const std::string& getPlaceholder() const { return m_placeholder; }
    const Color& getPlaceholderColor() const { return m_placeholderColor; }
    Fw::AlignmentFlag getPlaceholderAlign() const { return m_placeholderAlign; }
    const BitmapFontPtr& getPlaceholderFont() const { return m_placeholderFont; }

    // The view and the displayed text.
    void setTextVirtualOffset(const Point& offset);
    const Point& getTextVirtualOffset() const { return m_textVirtualOffset; }
    const Size& getTextVirtualSize() const { return m_textVirtualSize; }
    const Size& getTextTotalSize() const { return m_textTotalSize; }
    const Rect& getTextArea() const { return m_textArea; }
    const std::string& getDisplayedText() const { return m_displayedText; }
    const std::vector<int32_t>& getTextToDisplayIndex() const { return m_textToDisplayIndex; }
    const std::vector<int32_t>& getDisplayToTextIndex() const { return m_displayToTextIndex; }
    const std::vector<GlyphRect>& getGlyphRects() const { return m_glyphRects; }
    int64_t getCursorBlinkStart() const { return m_cursorBlinkStart; }
    // Moves the blink cycle's start, so that a frame can be drawn at a chosen point of it.
    void setCursorBlinkStart(int64_t millis) { m_cursorBlinkStart = millis; }
    void wrapText();
    void recomputeTextArea(bool focusCursor, bool suppressEvent);

    // Widget overrides.
    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onFocusChange(bool focused, Fw::FocusReason reason) override;
    void onHoverChange(bool hovered) override;
    bool onKeyText(std::string_view keyText) override;
    bool onKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks) override;
    bool onMousePress(const Point& mousePos, Fw::MouseButton button) override;
    bool onMouseRelease(const Point& mousePos, Fw::MouseButton button) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;
    bool onDoubleClick(const Point& mousePos) override;
    void updateText() override;
    bool isTextEdit() const override { return true; }
    void onTextChange(std::string_view text, std::string_view oldText) override;
    virtual void onTextAreaUpdate(const Point& offset, const Size& visibleSize, const Size& totalSize);

private:
    // One line of the displayed text in the scans of layout and hit testing.
    struct Line
    {
        int32_t first{ 0 };
        int32_t end{ 0 };
        int32_t top{ INT32_MIN };
        int32_t bottom{ INT32_MIN };
        int32_t left{ INT32_MAX };
        int32_t right{ INT32_MIN };
        bool hasGlyph{ false };
    };

    // An edit the next rebuild may take in place of a whole one: bytes
    // [at, at + removed) of the old text became [at, at + inserted).
    struct PendingEdit
    {
        int32_t at{ -1 };
        int32_t removed{ 0 };
        int32_t inserted{ 0 };
    };
    // Whole paragraphs of the displayed text with their maps, indices from the stretch's start.
    struct DisplaySegment
    {
        std::string text;
        std::vector<int32_t> toDisplay;
        std::vector<int32_t> toText;
        std::vector<int32_t> paragraphStarts;
    };

    // Stores the text of an edit through the widget, telling the rebuild which bytes changed.
    void storeEdit(const std::string& newText, int32_t at, int32_t removed, int32_t inserted);
    DisplaySegment buildSegment(std::string_view source, size_t first, size_t end, int wrapWidth, const TextWrapOptions& options) const;
    // The rebuild of only the paragraphs an edit touched; false when it cannot be used.
    bool rebuildParagraphs(const PendingEdit& edit, std::string_view source, int wrapWidth, const TextWrapOptions& options);
    // The drawn colour spans: the widget's colour spans at their displayed indices.
    void rebuildDrawnColorSpans();
    // The widget's plain and per-colour glyph buffers from the glyph rectangles.
    void fillTextBuffers();
    void layoutAll();
    void layoutSegment(int32_t displayStart, int32_t oldDisplayEnd, int32_t newDisplayEnd);
    bool laysOutLeftAligned() const;
    std::pair<int32_t, int32_t> visibleGlyphRange(int dy, const Rect& area) const;
    int lineOf(int displayIndex) const;
    int lineEndOf(int line) const;

    int textLength() const { return static_cast<int>(getText().size()); }
    int displayLength() const { return static_cast<int>(m_displayedText.size()); }
    int glyphCount() const;
    int toDisplay(int textIndex) const;
    int toText(int displayIndex) const;
    // The text index at or before `index` that starts a code point.
    int boundary(int index) const;
    std::vector<Line> splitLines(std::string_view text) const;
    void rebuildDisplayedText();
    void rebuildSelectionLists();
    void drawCursor();
    // The cursor's place from the laid-out glyphs, before scrolling.
    Point layoutCursorPosition(int& lineTop) const;
    void layoutGlyphRects(int dx, int dy, const Rect& area, int32_t first, int32_t end);
    // Home and End on displayed lines.
    int lineStartTarget() const;
    int lineEndTarget() const;
    void deleteWordBeforeCursor();
    void extendSelection(int cursorBefore);
    bool handleKey(Fw::Key keyCode, int keyboardModifiers);
    bool canDelete() const { return hasSelection() || !getText().empty(); }

    // What keeps typing linear in the text's length: the paragraphs and lines
    // of the displayed text, so that an edit lays out only what it touched, and
    // the stretch of glyph rectangles that may be non-empty.
    PendingEdit m_pendingEdit;
    std::vector<int32_t> m_paragraphStarts;
    std::vector<int32_t> m_lineStarts;
    std::vector<int32_t> m_lineWidths;
    bool m_layoutValid{ false };
    int m_layoutAlign{ -1 };
    int32_t m_visibleFirst{ 0 };
    int32_t m_visibleEnd{ 0 };

    std::string m_validCharacters;
    uint32_t m_maxLength{ 0 };
    Rect m_textArea;
    Point m_textVirtualOffset;
    Size m_textVirtualSize{ -1, -1 };
    Size m_textTotalSize{ -1, -1 };
    int64_t m_cursorBlinkStart{ 0 };
    uint32_t m_editProps{ 0x7F8 };
    int32_t m_selectionAnchor{ 0 };
    int32_t m_selectionStart{ 0 };
    int32_t m_selectionEnd{ 0 };
    int32_t m_cursorPos{ 0 };
    int32_t m_preferredColumn{ -1 };
    std::vector<int32_t> m_textToDisplayIndex;
    std::vector<int32_t> m_displayToTextIndex;
    Color m_selectionColor{ Color::white };
    Color m_selectionBackgroundColor{ Color::black };
    std::vector<GlyphRect> m_glyphRects;
    std::vector<GlyphRect> m_selectedGlyphs;
    std::vector<Rect> m_selectionBackgroundRects;
    std::string m_displayedText;
    std::string m_placeholder;
    Color m_placeholderColor{ 160, 160, 160, 255 };
    Fw::AlignmentFlag m_placeholderAlign{ static_cast<Fw::AlignmentFlag>(Fw::AlignLeft | Fw::AlignVerticalCenter) };
    BitmapFontPtr m_placeholderFont;
};

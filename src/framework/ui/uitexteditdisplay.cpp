// The displayed text of a text edit and the index maps between it and the
// text. Paragraphs (text between line feeds) wrap independently, so an edit
// rebuilds only the paragraphs it touched and shifts the maps behind them.

#include "uitextedit.h"

#include <algorithm>

namespace
{
    // Fills both maps for one paragraph; characters the wrapping inserted or
    // dropped advance only their own side.
    void walkParagraph(std::string_view source, std::string_view displayed, size_t baseText, size_t baseDisplay,
                       std::vector<int32_t>& toDisplay, std::vector<int32_t>& toText)
    {
        const size_t n = source.size();
        const size_t m = displayed.size();
        size_t i = 0;
        size_t j = 0;
        while (i != n || j != m) {
            toDisplay[baseText + i] = static_cast<int32_t>(baseDisplay + j);
            toText[baseDisplay + j] = static_cast<int32_t>(baseText + i);
            const bool inSource = i < n;
            const bool inDisplay = j < m;
            if (inSource && inDisplay && source[i] == displayed[j]) {
                ++i;
                ++j;
            } else if (inDisplay && (displayed[j] == '\n' || displayed[j] == '-')) {
                ++j;
            } else if (inSource && source[i] == ' ' && (!inDisplay || displayed[j] != ' ')) {
                ++i;
            } else {
                if (inSource)
                    ++i;
                if (inDisplay)
                    ++j;
            }
        }
        toDisplay[baseText + n] = static_cast<int32_t>(baseDisplay + m);
        toText[baseDisplay + m] = static_cast<int32_t>(baseText + n);
    }

    // Replaces entries [from, to] of `values` by `middle` (each plus `middleBase`)
    // and adds `tailShift` to every entry after them.
    void splice(std::vector<int32_t>& values, size_t from, size_t to, const std::vector<int32_t>& middle, int32_t middleBase,
                int32_t tailShift)
    {
        std::vector<int32_t> tail(values.begin() + static_cast<ptrdiff_t>(to) + 1, values.end());
        values.resize(from);
        for (const int32_t value : middle)
            values.push_back(value + middleBase);
        for (const int32_t value : tail)
            values.push_back(value + tailShift);
    }
}

UITextEdit::DisplaySegment UITextEdit::buildSegment(std::string_view source, size_t first, size_t end, int wrapWidth,
                                                   const TextWrapOptions& options) const
{
    DisplaySegment segment;
    segment.toDisplay.assign(end - first + 1, 0);
    size_t paragraph = first;
    for (;;) {
        size_t feed = source.find('\n', paragraph);
        if (feed == std::string_view::npos || feed > end)
            feed = end;
        const std::string_view text = source.substr(paragraph, feed - paragraph);
        const std::string wrapped = wrapWidth > 0 ? getFontPtr()->wrapText(text, wrapWidth, options) : std::string(text);
        const size_t base = segment.text.size();
        segment.paragraphStarts.push_back(static_cast<int32_t>(base));
        segment.toText.resize(base + wrapped.size() + 1, 0);
        walkParagraph(text, wrapped, paragraph - first, base, segment.toDisplay, segment.toText);
        segment.text += wrapped;
        if (feed >= end)
            break;
        // The paragraph's own line feed, shown as it stands.
        segment.text += '\n';
        paragraph = feed + 1;
    }
    return segment;
}

void UITextEdit::storeEdit(const std::string& newText, int32_t at, int32_t removed, int32_t inserted)
{
    m_pendingEdit = { at, removed, inserted };
    setText(newText);
    m_pendingEdit = {};
}

void UITextEdit::rebuildDisplayedText()
{
    const PendingEdit edit = std::exchange(m_pendingEdit, PendingEdit{});
    const std::string hidden = isTextHidden() ? std::string(getText().size(), '*') : std::string();
    const std::string_view source = isTextHidden() ? std::string_view(hidden) : std::string_view(getText());
    // A width below 1 leaves the text unwrapped, as the font's wrapping does.
    const int wrapWidth = isTextWrap() && getRect().isValid() && getFontPtr() ? getPaddingRect().width() - getTextOffset().x : 0;

    const TextWrapOptions& options = getTextLayoutOptions();

    if (edit.at < 0 || !rebuildParagraphs(edit, source, wrapWidth, options)) {
        DisplaySegment whole = buildSegment(source, 0, source.size(), wrapWidth, options);
        m_displayedText = std::move(whole.text);
        m_textToDisplayIndex = std::move(whole.toDisplay);
        m_displayToTextIndex = std::move(whole.toText);
        m_paragraphStarts = std::move(whole.paragraphStarts);
        m_layoutValid = false;
    }
    rebuildDrawnColorSpans();
}

void UITextEdit::rebuildDrawnColorSpans()
{
    std::vector<TextColorSpan>& drawn = drawnColorSpansState();
    drawn.clear();
    for (const TextColorSpan& span : getColorSpans()) {
        const int start = std::clamp(toDisplay(span.start), 0, displayLength());
        if (!drawn.empty() && drawn.back().start == start)
            drawn.back().color = span.color;
        else
            drawn.push_back({ start, span.color });
    }
}

bool UITextEdit::rebuildParagraphs(const PendingEdit& edit, std::string_view source, int wrapWidth, const TextWrapOptions& options)
{
    const auto n = static_cast<int32_t>(source.size());
    const int32_t oldLength = n - edit.inserted + edit.removed;
    if (edit.at > n || edit.at + edit.inserted > n || oldLength < 0 || m_paragraphStarts.empty() ||
        m_textToDisplayIndex.size() != static_cast<size_t>(oldLength) + 1)
        return false;

    // The whole paragraphs around the edit, in the new text and in the old one.
    size_t first = 0;
    if (edit.at > 0) {
        const size_t feed = source.rfind('\n', static_cast<size_t>(edit.at) - 1);
        first = feed == std::string_view::npos ? 0 : feed + 1;
    }
    size_t end = source.find('\n', static_cast<size_t>(edit.at + edit.inserted));
    if (end == std::string_view::npos)
        end = source.size();
    const auto oldEnd = static_cast<size_t>(static_cast<int32_t>(end) - edit.inserted + edit.removed);

    const int32_t displayFirst = m_textToDisplayIndex[first];
    const int32_t displayOldEnd = m_textToDisplayIndex[oldEnd];
    const auto firstParagraph = std::upper_bound(m_paragraphStarts.begin(), m_paragraphStarts.end(), displayFirst) - m_paragraphStarts.begin() - 1;
    const auto lastParagraph = std::upper_bound(m_paragraphStarts.begin(), m_paragraphStarts.end(), displayOldEnd) - m_paragraphStarts.begin() - 1;
    if (firstParagraph < 0 || lastParagraph < firstParagraph)
        return false;
    const int32_t displayStart = m_paragraphStarts[static_cast<size_t>(firstParagraph)];

    DisplaySegment segment = buildSegment(source, first, end, wrapWidth, options);
    const auto segmentLength = static_cast<int32_t>(segment.text.size());
    const int32_t displayShift = segmentLength - (displayOldEnd - displayStart);
    const int32_t textShift = edit.inserted - edit.removed;

    m_displayedText.replace(static_cast<size_t>(displayStart), static_cast<size_t>(displayOldEnd - displayStart), segment.text);
    splice(m_textToDisplayIndex, first, oldEnd, segment.toDisplay, displayStart, displayShift);
    splice(m_displayToTextIndex, static_cast<size_t>(displayStart), static_cast<size_t>(displayOldEnd), segment.toText,
           static_cast<int32_t>(first), textShift);
    // The paragraph starts hold no entry for the end, so the splice runs over the paragraphs only.
    std::vector<int32_t> tail(m_paragraphStarts.begin() + lastParagraph + 1, m_paragraphStarts.end());
    m_paragraphStarts.resize(static_cast<size_t>(firstParagraph));
    for (const int32_t start : segment.paragraphStarts)
        m_paragraphStarts.push_back(start + displayStart);
    for (const int32_t start : tail)
        m_paragraphStarts.push_back(start + displayShift);

    if (m_layoutValid)
        layoutSegment(displayStart, displayOldEnd, displayStart + segmentLength);
    return true;
}

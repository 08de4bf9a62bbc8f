// The style tags of a text edit, read after the widget's own. The font tags
// are the widget's text pass's alone: read again here, "font" would replace a
// TrueType font the same style set.

#include "uitextedit.h"

#include <functional>

#include <absl/container/flat_hash_map.h>

#include <framework/qvml/qvmlnode.h>

namespace
{
    using TagReader = std::function<void(UITextEdit&, const QVMLNodePtr&)>;

    const absl::flat_hash_map<std::string, TagReader>& tagReaders()
    {
        static const absl::flat_hash_map<std::string, TagReader> readers{
            { "text",
              [](UITextEdit& e, const QVMLNodePtr& n) {
                  e.setText(n->value<std::string>());
                  e.setCursorPos(static_cast<int>(e.getText().size()), true);
              } },
            { "text-hidden", [](UITextEdit& e, const QVMLNodePtr& n) { e.setTextHidden(n->value<bool>()); } },
            { "shift-navigation", [](UITextEdit& e, const QVMLNodePtr& n) { e.setShiftNavigation(n->value<bool>()); } },
            { "multiline", [](UITextEdit& e, const QVMLNodePtr& n) { e.setMultiline(n->value<bool>()); } },
            { "max-length", [](UITextEdit& e, const QVMLNodePtr& n) { e.setMaxLength(static_cast<uint32_t>(n->value<int>())); } },
            { "editable", [](UITextEdit& e, const QVMLNodePtr& n) { e.setEditable(n->value<bool>()); } },
            { "selectable", [](UITextEdit& e, const QVMLNodePtr& n) { e.setSelectable(n->value<bool>()); } },
            { "selection-color", [](UITextEdit& e, const QVMLNodePtr& n) { e.setSelectionColor(n->value<Color>()); } },
            { "selection-background-color", [](UITextEdit& e, const QVMLNodePtr& n) { e.setSelectionBackgroundColor(n->value<Color>()); } },
            { "selection",
              [](UITextEdit& e, const QVMLNodePtr& n) {
                  const Point range = n->value<Point>();
                  e.setSelection(range.x, range.y);
              } },
            { "cursor-visible", [](UITextEdit& e, const QVMLNodePtr& n) { e.setCursorVisible(n->value<bool>()); } },
            { "change-cursor-image", [](UITextEdit& e, const QVMLNodePtr& n) { e.setChangeCursorImage(n->value<bool>()); } },
            { "auto-scroll", [](UITextEdit& e, const QVMLNodePtr& n) { e.setAutoScroll(n->value<bool>()); } },
            { "placeholder", [](UITextEdit& e, const QVMLNodePtr& n) { e.setPlaceholder(n->value<std::string>()); } },
            { "placeholder-color", [](UITextEdit& e, const QVMLNodePtr& n) { e.setPlaceholderColor(n->value<Color>()); } },
            { "placeholder-align",
              [](UITextEdit& e, const QVMLNodePtr& n) { e.setPlaceholderAlign(Fw::translateAlignment(n->value<std::string>())); } },
            { "placeholder-font", [](UITextEdit& e, const QVMLNodePtr& n) { e.setPlaceholderFont(n->value<std::string>()); } },
        };
        return readers;
    }
}

bool UITextEdit::isStyleProperty(std::string_view tag) const
{
    return tagReaders().contains(std::string(tag)) || UIWidget::isStyleProperty(tag);
}

void UITextEdit::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    if (isDestroyed())
        return;
    // The edit lays its glyphs out at the font's own size.
    setFontScale(1.0f);
    const auto& readers = tagReaders();
    for (const QVMLNodePtr& node : styleNode->children()) {
        setFontScale(1.0f);
        if (const auto reader = readers.find(node->tag()); reader != readers.end())
            reader->second(*this, node);
    }

    const auto align = static_cast<int>(getTextAlign());
    if (isMultiline() && (align & (Fw::AlignBottom | Fw::AlignVerticalCenter)) != 0) {
        setTextAlign(static_cast<Fw::AlignmentFlag>((align & ~(Fw::AlignBottom | Fw::AlignVerticalCenter)) | Fw::AlignTop));
        const int start = m_selectionStart;
        const int end = m_selectionEnd;
        updateText();
        m_selectionStart = start;
        m_selectionEnd = end;
    }
}
